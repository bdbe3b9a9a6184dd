/*
 * Drives a race scene from its settings to the running race. Preferences are loaded on creation;
 * on start the settings are fitted to the race type, the route is checked and its nodes turned,
 * and only then are racers spawned. The countdown routine leads to StartRace, which hands over the
 * controls and sets `raceStarted`; respawning waits for that flag. `_raceState` chooses what the
 * interface shows and is changed through SwitchRaceState so that the panels follow. The rest
 * serves racers during the race: respawning, ghost looks, switching off input and clock text.
 */
#include "race/race_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "camera_audio/camera_manager.h"
#include "camera_audio/sound_manager.h"
#include "control/opponent_control.h"
#include "control/player_control.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/math/number_text.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "race/data_loader.h"
#include "race/racer_vehicle.h"
#include "race_ui/race_ui.h"
#include "replay/replay_manager.h"
#include "track/statistics.h"
#include "track/waypoint_circuit.h"

namespace redline {
namespace {

// A respawned racer is set down this far above its node, metres.
constexpr float kRespawnLift = 0.1f;
// The countdown ticks when less than this is left of the current second.
constexpr float kCountdownTickThreshold = 0.01f;

std::vector<Transform*> Descendants(const Transform& container) {
    // The container itself is removed, so an empty result means there is nothing below it.
    // RouteIsRaceable relies on this to detect a route without nodes.
    std::vector<Transform*> out =
        container.GetGameObject().GetComponentsInChildren<Transform>(true);
    std::erase(out, &container);
    return out;
}

// Whole part toward zero, saturating instead of overflowing for huge or invalid times.
int64_t TruncateSaturating(double v) {
    // NaN would pass through both the comparison and the clamp, and converting it to an integer is
    // undefined.
    if (std::isnan(v)) return 0;
    // Just below the largest int64_t, about 9.22e18, so the clamped value still converts: 1e30
    // becomes 9.0e18.
    constexpr double kLimit = 9.0e18;
    // Within the limits the conversion itself truncates toward zero.
    if (v > -kLimit && v < kLimit) return static_cast<int64_t>(v);
    return static_cast<int64_t>(std::clamp(std::trunc(v), -kLimit, kLimit));
}

// Writes the value with at least two digits (a minus sign before them when negative) at `out`
// and returns the end. Every racer's clocks are written out every frame: no string is made on
// the way.
char* WriteTwoDigits(char* out, int64_t value) {
    // Both digits are written directly: 7 gives "07" and 42 gives "42".
    if (value >= 0 && value < 100) {  // what a clock shows nearly always
        const int v = static_cast<int>(value);
        *out++ = static_cast<char>('0' + v / 10);
        *out++ = static_cast<char>('0' + v % 10);
        return out;
    }
    // Twenty digits are enough for the largest uint64_t.
    char digits[20];
    // The magnitude is formed in unsigned arithmetic, because negating the smallest int64_t would
    // overflow.
    uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int n = 0;
    // Digits come out lowest first and are copied backwards below: 125 is stored as 5, 2, 1. The
    // loop runs at least once.
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    // The padding zero is stored after the digit and so ends up before it, with the sign in front
    // of both: -5 becomes "-05".
    if (n < 2) digits[n++] = '0';
    if (value < 0) *out++ = '-';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// The clock text of FormatTime at `out` (room for 64 characters); returns its length.
size_t WriteTime(char* out, float time) {
    // Minutes, seconds and hundredths, joined by colons: 83.5 gives 1, 83 % 60 = 23 and 8350 % 100
    // = 50, so "01:23:50". There is no hours field and minutes simply grow: 3725.5 gives
    // "62:05:50". No terminating zero is written, so callers must use the returned length.
    const double minutes = FloorExact(time / 60.0f);
    const int64_t seconds = TruncateSaturating(time) % 60;
    const int64_t hundredths = TruncateSaturating(time * 100.0f) % 100;
    char* end = WriteTwoDigits(out, TruncateSaturating(minutes));
    *end++ = ':';
    end = WriteTwoDigits(end, seconds);
    *end++ = ':';
    end = WriteTwoDigits(end, hundredths);
    return static_cast<size_t>(end - out);
}

// The scene's objects come to life one by one in file order, so a DataLoader placed after the
// race manager is not active yet when the race manager is created; it counts all the same
// unless it or a parent was switched off.
DataLoader* FindSceneDataLoader() {
    // Inactive loaders are asked for too, and the switches are then read one by one up the parent
    // chain; a single parent switched off rules the loader out.
    for (DataLoader* loader : FindAll<DataLoader>(true)) {
        bool switchedOn = true;
        for (const GameObject* o = &loader->GetGameObject(); o && switchedOn; o = o->Parent())
            switchedOn = o->ActiveSelf();
        if (switchedOn) return loader;
    }
    return nullptr;
}

}  // namespace

void RaceManager::OnCreate() {
    // Set before the loader runs, so code called from there can already reach this manager through
    // `instance`.
    instance = this;
    if (!loadRacePreferences) return;
    if (DataLoader* loader = FindSceneDataLoader())
        loader->LoadRacePreferences();
    else
        Log::Warning("Add a DataLoader component to your scene to load race preferences!");
}

void RaceManager::OnStart() {
    // The settings come first because they may change the number of racers and laps. A route that
    // cannot be raced stops here, before any racer is spawned.
    AdjustSettingsToRaceType();
    if (!RouteIsRaceable()) return;
    ConfigureNodes();
    SpawnRacers();
}

void RaceManager::OnFrame() {
    if (_raceType == RaceType::Elimination) CalculateEliminationTime();
}

void RaceManager::AdjustSettingsToRaceType() {
    // Runs after the preferences were loaded and overrides them where the race type demands it.
    // Types that leave a setting alone keep the loaded or scene value.
    switch (_raceType) {
        case RaceType::Circuit:
            timerType = TimerType::CountUp;
            break;
        case RaceType::LapKnockout:
            // Raised before the laps are derived from it: 4 racers ride 3 laps, and a single racer
            // becomes 2 with 1 lap instead of 0.
            totalRacers = std::max(totalRacers, 2);
            timerType = TimerType::CountUp;
            totalLaps = totalRacers - 1;
            break;
        case RaceType::TimeTrial:
            enableReplay = false;
            totalRacers = 1;
            showStartingGrid = false;
            timerType = TimerType::CountUp;
            // Countdown returns at once in a time trial and so never reaches its own StartMusic
            // call. Music meant for that moment is moved to StartRace.
            if (SoundManager* sound = SoundManager::instance.Get();
                sound && sound->musicStart == MusicStart::BeforeCountdown)
                sound->musicStart = MusicStart::AfterCountdown;
            break;
        case RaceType::SpeedTrap:
            break;
        case RaceType::Checkpoints:
            timerType = TimerType::CountDown;
            break;
        case RaceType::Elimination:
            totalRacers = std::max(totalRacers, 2);
            timerType = TimerType::CountDown;
            eliminationCounter = eliminationTime;
            break;
        case RaceType::Drift:
            showStartingGrid = false;
            totalRacers = 1;
            timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
            break;
    }
}

bool RaceManager::RouteIsRaceable() const {
    // The container is tested first, since Descendants needs an object to work on.
    if (!pathContainer || Descendants(*pathContainer).empty()) {
        Log::Error("The race cannot start: the route has no nodes. Put the route nodes below the "
                   "race manager's path container.");
        return false;
    }
    const WaypointCircuit* circuit = Find<WaypointCircuit>();
    if (!circuit || circuit->Waypoints().size() < 2) {
        Log::Error("The race cannot start: the route needs a WaypointCircuit with at least two "
                   "waypoints.");
        return false;
    }
    return true;
}

void RaceManager::ConfigureNodes() {
    if (!pathContainer) return;
    const std::vector<Transform*> nodes = Descendants(*pathContainer);
    // Each node faces the next and the last faces the first: with 4 nodes, node 3 looks at (3 + 1)
    // % 4 = 0. Respawn takes its rotation from the node, so this decides which way a racer is set
    // down.
    for (size_t k = 0; k < nodes.size(); ++k)
        nodes[k]->LookAt(nodes[(k + 1) % nodes.size()]->Position());
}

Routine RaceManager::Countdown(float delay) {
    if (_raceType == RaceType::TimeTrial) co_return;
    // The state is Racing throughout the countdown while `raceStarted` stays false until
    // StartRace. Code that needs the race to be really under way has to test the flag, not the
    // state.
    SwitchRaceState(RaceState::Racing);
    if (CameraManager* cameras = CameraManager::instance.Get()) cameras->ActivatePlayerCamera();
    if (SoundManager* sound = SoundManager::instance.Get();
        sound && sound->musicStart == MusicStart::BeforeCountdown)
        sound->StartMusic();

    co_await WaitSeconds(delay);
    // One more than the first number shown, because each tick counts down before it shows: from 3
    // this starts at 4 and shows 3, 2, 1. The tick to 0 shows nothing, and the next pass says
    // "GO!".
    currentCountdownTime = countdownFrom + 1;
    startCountdown = true;
    while (startCountdown) {
        countdownTimer -= Time::Delta();
        // Fetched anew on each pass: the routine lives across frames, and a pointer kept over a
        // wait could outlast its object.
        RaceUI* ui = RaceUI::instance.Get();
        SoundManager* sound = SoundManager::instance.Get();
        if (currentCountdownTime < 1) {
            startCountdown = false;
            if (ui) ui->SetCountDownText("GO!");
            if (sound) sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
            StartRace();
            co_await WaitSeconds(1);
            if (RaceUI* after = RaceUI::instance.Get()) after->SetCountDownText("");
            co_await NextFrame();
            co_return;
        }
        // The timer is set back to a full second at each tick, so ticks are about one second apart
        // whatever the frame rate.
        if (countdownTimer < kCountdownTickThreshold) {
            countdownTimer = 1;
            --currentCountdownTime;
            if (currentCountdownTime >= 1) {
                if (ui) ui->SetCountDownText(std::to_string(currentCountdownTime));
                if (sound) sound->PlayDefaultSound(sound->defaultSounds.countdownSound);
            }
        }
        co_await NextFrame();
    }
}

void RaceManager::StartRace() {
    // One list serves the controls, the elimination list and the replay, so all three see the same
    // racers in the same order.
    const std::vector<Statistics*> racers = FindAll<Statistics>();
    for (Statistics* racer : racers) {
        SetVehicleControllable(racer->GetGameObject(), true);
        if (_raceType == RaceType::Elimination) eliminationList.push_back(racer);
    }
    if (enableReplay)
        if (ReplayManager* replay = GetComponent<ReplayManager>())
            replay->GetRacersAndStartRecording(racers);
    if (SoundManager* sound = SoundManager::instance.Get();
        sound && sound->musicStart == MusicStart::AfterCountdown)
        sound->StartMusic();
    // Set last, when the racers can already be driven; from here on RespawnRacer accepts requests.
    raceStarted = true;
}

void RaceManager::SwitchRaceState(RaceState state) {
    // Stored before the panels are refreshed, so that they see the new state.
    _raceState = state;
    if (RaceUI* ui = RaceUI::instance.Get()) ui->UpdateUIPanels();
}

void RaceManager::PauseRace() {
    // A knocked-out player keeps the fail panel: pausing would return to Racing and lose it.
    if (raceCompleted || _raceState == RaceState::StartingGrid ||
        _raceState == RaceState::KnockedOut)
        return;
    // The same call pauses and resumes. Resuming sets the time scale to 1, not to whatever it was
    // before the pause.
    if (_raceState == RaceState::Paused) {
        SwitchRaceState(RaceState::Racing);
        Time::SetScale(1);
        if (SoundManager* sound = SoundManager::instance.Get()) sound->SetVolume();
        return;
    }
    SwitchRaceState(RaceState::Paused);
    Time::SetScale(0);
    AudioListener::SetVolume(0);
}


void RaceManager::RespawnRacer(Transform* racer, Transform* node, float ignoreCollisionTime) {
    if (!raceStarted) return;
    StartRoutine(Respawn(racer, node, ignoreCollisionTime));
}

Routine RaceManager::Respawn(Ref<Transform> racer, Ref<Transform> node, float ignoreCollisionTime) {
    // The parameters are Refs because the routine outlives the call and either object may be
    // destroyed meanwhile. The racer is therefore tested again after the wait; the node is no
    // longer needed by then.
    if (!racer || !node) co_return;
    PlaceRacer(racer->GetGameObject(), node->Position() + Vector3::Up() * kRespawnLift,
               node->Rotation());
    // For `ignoreCollisionTime` seconds the racer's parts sit on a layer of their own, so it can
    // be set down where another vehicle stands.
    ChangeLayer(*racer, "IgnoreCollision");
    co_await WaitSeconds(ignoreCollisionTime);
    if (racer) ChangeLayer(*racer, "Default");
}

void RaceManager::ChangeLayer(Transform& racer, std::string_view LayerName) {
    const int layer = LayerTable::NameToLayer(LayerName);
    // An unknown name gives a negative index; the layers are then left as they are and only the
    // error is logged.
    if (layer < 0) {
        Log::Error("No layer named \"" + std::string(LayerName) + "\" for " +
                   racer.GetGameObject().Path());
        return;
    }
    // Applies to the objects below the racer; its own object keeps its layer, since Descendants
    // leaves the container out.
    for (Transform* t : Descendants(racer)) t->GetGameObject().SetLayer(layer);
}

void RaceManager::ChangeMaterial(Transform& racer) {
    // Without a ghost shader a several-material renderer takes the same see-through shader as a
    // one-material renderer does.
    std::shared_ptr<Shader> shader = ghostShader ? ghostShader : Shader::Find("Transparent/Diffuse");
    auto seeThrough = [&](Material& material) {
        material.shader = shader;
        material.color.a = ghostAlpha;
    };
    for (Renderer* renderer : racer.GetGameObject().GetComponentsInChildren<Renderer>(true)) {
        const size_t slots = renderer->materials.size();
        if (slots == 0) continue;
        // The ghost material wins over shader and alpha, which are then not applied. The slot
        // count is kept: a renderer with 3 slots gets the same material 3 times.
        if (useGhostMaterial) {
            if (slots == 1)
                renderer->SetMaterial(ghostMaterial);
            else
                renderer->materials.assign(slots, ghostMaterial);
            continue;
        }
        for (const std::shared_ptr<Material>& own : renderer->GetMaterials())
            if (own) seeThrough(*own);
    }
}

void RaceManager::DisableRacerInput(GameObject& racer) {
    if (PlayerControl* player = racer.GetComponent<PlayerControl>()) player->SetEnabled(false);
    if (OpponentControl* opponent = racer.GetComponent<OpponentControl>())
        opponent->SetEnabled(false);
    // More than input ends here: with this flag set the racer counts as finished, also for the
    // results and the end of a headless race.
    if (Statistics* stats = racer.GetComponent<Statistics>()) stats->finishedRace = true;
}

std::string RaceManager::FormatTime(float time) {
    char text[64];
    return std::string(text, WriteTime(text, time));
}

void RaceManager::FormatTime(float time, std::string& text) {
    char written[64];
    const size_t length = WriteTime(written, time);
    // Clocks keep their length nearly all the time, "01:23:50" being 8 characters, so the old text
    // is overwritten in place. Only a change of length, as at 100 minutes, goes through assign.
    if (text.size() == length)
        std::memcpy(text.data(), written, length);  // same length: over the old digits
    else
        text.assign(written, length);
}

void RaceManager::Fields(FieldVisitor& v) {
    // The strings name the fields for the visitor independently of the C++ identifiers, so
    // renaming a member does not require a new string. Run-time state such as `raceStarted` and
    // the countdown is visited along with the settings.
    Behaviour::Fields(v);
    v("aiDifficulty", aiDifficulty);
    v("_raceType", _raceType);
    v("_raceState", _raceState);
    v("_playerSpawnPosition", _playerSpawnPosition);
    v("_aiSpawnType", _aiSpawnType);
    v("timerType", timerType);
    v("totalLaps", totalLaps);
    v("totalRacers", totalRacers);
    v("playerStartRank", playerStartRank);
    v("countdownFrom", countdownFrom);
    v("currentCountdownTime", currentCountdownTime);
    v("countdownDelay", countdownDelay);
    v("countdownTimer", countdownTimer);
    v("initialCheckpointTime", initialCheckpointTime);
    v("driftTimeLimit", driftTimeLimit);
    v("eliminationTime", eliminationTime);
    v("eliminationCounter", eliminationCounter);
    v("ghostAlpha", ghostAlpha);
    v("goldDriftPoints", goldDriftPoints);
    v("silverDriftPoints", silverDriftPoints);
    v("bronzeDriftPoints", bronzeDriftPoints);
    v("pathContainer", pathContainer);
    v("spawnpointContainer", spawnpointContainer);
    v("checkpointContainer", checkpointContainer);
    v("timeTrialStartPoint", timeTrialStartPoint);
    v("playerCar", playerCar);
    v("playerPointer", playerPointer);
    v("opponentPointer", opponentPointer);
    v("racerName", racerName);
    v("activeGhostCar", activeGhostCar);
    v("opponentCars", opponentCars);
    v("spawnpoints", spawnpoints);
    v("raceRewards", raceRewards);
    v("opponentNamesList", opponentNamesList);
    v("eliminationList", eliminationList);
    v("opponentNames", opponentNames);
    // nameReader is a run-time reader over `opponentNames`.
    v("playerName", playerName);
    v("ghostShader", ghostShader);
    v("ghostMaterial", ghostMaterial);
    v("startCountdown", startCountdown);
    v("continueAfterFinish", continueAfterFinish);
    v("showRacerNames", showRacerNames);
    v("showRacerPointers", showRacerPointers);
    v("showRaceInfoMessages", showRaceInfoMessages);
    v("forceWrongwayRespawn", forceWrongwayRespawn);
    v("raceStarted", raceStarted);
    v("raceCompleted", raceCompleted);
    v("loadRacePreferences", loadRacePreferences);
    v("allowDuplicateRacers", allowDuplicateRacers);
    v("assignAiRacerNames", assignAiRacerNames);
    v("assignPlayerName", assignPlayerName);
    v("enableGhostVehicle", enableGhostVehicle);
    v("useGhostMaterial", useGhostMaterial);
    v("enableReplay", enableReplay);
    v("autoStartReplay", autoStartReplay);
    v("showStartingGrid", showStartingGrid);
    v("timeTrialAutoDrive", timeTrialAutoDrive);
    v("timeLimit", timeLimit);
}

}  // namespace redline
