// The race interface's frame: the HUD texts of each race type, the standings, the starting grid
// and results tables, the vehicle widgets, the message line and the drift labels.

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "platform/app/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/number_text.h"
#include "platform/render/text_mesh.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"
#include "replay/replay_manager.h"
#include "track/rank_manager.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline {
namespace {

// Seconds that a message which had to wait is held before it fades; ShowRaceInfo() gives other
// messages their own time.
constexpr float kQueuedMessageTime = 2;
// Alpha lost per second, so a fade from 1 to 0 takes half a second.
constexpr float kMessageFadePerSecond = 2;
constexpr float kDriftStatusTime = 2;
const std::string kNoTime = "--:--:--";

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

/// A whole number as text (what std::to_string writes), kept on the stack.
class NumberText {
public:
    // std::to_chars writes no terminating zero, hence the stored length. Its error code can go
    // unread: a 64-bit value takes at most 20 characters and the buffer holds 24.
    template <class Int>
    explicit NumberText(Int value)
        : length_(static_cast<size_t>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr -
                                      digits_)) {}
    // The view points into this object, which must outlive each use of it.
    std::string_view View() const { return {digits_, length_}; }

private:
    char digits_[24];
    size_t length_;
};

/// Sets the label's text to the parts one after another, written into the text's own storage:
/// the HUD's lines are written every frame.
void SetTextParts(const Ref<Text>& label, std::initializer_list<std::string_view> parts) {
    Text* t = label.Get();
    if (!t) return;
    // Clearing first means that no part may be a view of this label's own text. In practice the
    // string keeps its capacity, so later frames seldom allocate.
    t->text.clear();
    for (std::string_view part : parts) t->text.append(part);
}

void SetColor(const Ref<Text>& label, const Color& c) {
    if (Text* t = label.Get()) t->color = c;
}

/// The racer in rank slot `slot`, or null (an empty slot, or one without statistics).
Statistics* RankedRacer(const RankManager& ranks, int slot) {
    if (slot < 0 || slot >= static_cast<int>(ranks.racerRanks.size())) return nullptr;
    GameObject* racer = ranks.racerRanks[static_cast<size_t>(slot)].racer.Get();
    return racer ? racer->GetComponent<Statistics>() : nullptr;
}

std::string SpeedTrapName(const std::string& name, const RankManager::Ranker& slot) {
    return name + " [" + FormatFloat(slot.speedRecord) + " mph]";
}

/// What the vehicle widgets show of a vehicle controller; a controller without gears or nitro
/// shows neither.
struct Readout {
    float speed = 0;
    int gear = 0;
    float nitro = 0;
    SpeedUnit unit = SpeedUnit::MPH;
};

// Which members a controller has is settled at compile time, and a missing one leaves the default
// from Readout. Renaming currentGear, nitroCapacity or _speedUnit in a controller would therefore
// still compile here, but the widget would fall back to 0 or MPH.
template <class Controller>
Readout Read(const Controller& c) {
    Readout r;
    r.speed = c.currentSpeed;
    if constexpr (requires { c.currentGear; }) r.gear = c.currentGear;
    if constexpr (requires { c.nitroCapacity; }) r.nitro = c.nitroCapacity;
    if constexpr (requires { c._speedUnit; }) r.unit = c._speedUnit;
    return r;
}

}  // namespace

// Called by OnFrame() as long as `player` is unset. A tagged object without Statistics leaves it
// null, so the search repeats on the next frame; without a DriftPointController the earlier drift
// reference stays.
void RaceUI::FindPlayer() {
    GameObject* tagged = Engine::Current().FindWithTag("Player");
    if (!tagged) return;
    player = tagged->GetComponent<Statistics>();
    if (auto* drift = tagged->GetComponent<DriftPointController>()) driftpointcontroller = drift;
}

void RaceUI::OnFrame() {
    if (!player) {
        FindPlayer();
        return;
    }
    if (RaceManager* race = RaceManager::instance.Get()) HudTexts(*race);
    VehicleWidgets();
}

// ---- HUD texts --------------------------------------------------------------------------------

void RaceUI::HudTexts(RaceManager& race) {
    const Statistics& stats = *player;
    HudByRaceType(race, stats);
    switch (race._raceState) {
        case RaceState::StartingGrid: FillStartingGrid(); break;
        case RaceState::Racing:
            FillStandings(race);
            WrongWay(stats);
            break;
        case RaceState::Complete:
            if (race._raceType == RaceType::Drift) FillDriftResults();
            else FillResults(race);
            break;
        case RaceState::Replay:
            if (UiImage* bar = progressBar.Get())
                if (const ReplayManager* replay = ReplayManager::instance.Get())
                    bar->fillAmount = replay->ReplayPercent;
            break;
        case RaceState::Paused:
        case RaceState::KnockedOut: break;
    }
}

// Writes the lines common to all race types first, then lets the switch overwrite or blank those
// that differ, so the switch has to stay last. SpeedTrap keeps the common lines as they are, while
// Drift blanks the rank.
void RaceUI::HudByRaceType(const RaceManager& race, const Statistics& s) {
    const RankManager* ranks = RankManager::instance.Get();
    // The numbers are named locals because the parts handed to SetTextParts() are views into them.
    // Without a rank manager the racer count reads 0.
    const NumberText rank(s.rank);
    const NumberText racers(ranks ? ranks->currentRacers : 0);
    const NumberText lap(s.lap);
    const NumberText laps(race.totalLaps);
    RacingUI& ui = racingUI;
    SetTextParts(ui.rank, {"Pos ", rank.View(), "/", racers.View()});
    SetTextParts(ui.lap, {"Lap ", lap.View(), "/", laps.View()});
    SetTextParts(ui.currentLapTime, {"Current ", s.currentLapTime});
    SetTextParts(ui.totalTime, {"Total ", s.totalRaceTime});
    SetTextParts(ui.previousLapTime, {"Last ", s.prevLapTime.empty() ? kNoTime : s.prevLapTime});
    SetText(ui.bestLapTime, BestLapText());
    switch (race._raceType) {
        case RaceType::Circuit:
        case RaceType::LapKnockout:
        case RaceType::SpeedTrap: break;
        case RaceType::TimeTrial: SetText(ui.lap, "Lap " + std::to_string(s.lap)); break;
        case RaceType::Checkpoints:
            // The total covers the whole race: 5 checkpoints and 3 laps give a total of 15.
            SetText(ui.lap, "CP " + std::to_string(s.checkpoint) + "/" +
                                std::to_string(static_cast<int>(s.checkpoints.size()) * race.totalLaps));
            SetText(ui.currentLapTime, "Time : " + s.currentLapTime);
            SetText(ui.totalTime, "");
            SetText(ui.previousLapTime, "");
            break;
        case RaceType::Elimination:
            SetText(ui.currentLapTime, "Time : " + RaceManager::FormatTime(race.eliminationCounter));
            break;
        case RaceType::Drift:
            SetText(ui.rank, "");
            SetText(ui.currentLapTime, "Time " + s.currentLapTime);
            DriftLabels();
            break;
    }
}

std::string RaceUI::BestLapText() {
    // The saved best time changes only when a lap ends: read it again when the lap count moves.
    const int lap = player ? player->lap : 0;
    if (lap != bestLapReadAtLap_) {
        bestLapReadAtLap_ = lap;
        // The best time is kept per scene, so code that saves it has to build the same key from
        // the scene's name.
        const std::string key = "BestTime" + Scenes().ActiveSceneName();
        bestLap_ = Prefs::HasKey(key) ? "Best " + Prefs::GetString(key) : "Best " + kNoTime;
    }
    return bestLap_;
}

void RaceUI::FillStartingGrid() {
    const RankManager* ranks = RankManager::instance.Get();
    if (!ranks) return;
    // The shorter of field and table limits the loop. The first slot without a racer ends the
    // filling, and the rows after it keep what they had.
    for (int i = 0; i < ranks->totalRacers && i < static_cast<int>(startingGrid.size()); ++i) {
        const Statistics* racer = RankedRacer(*ranks, i);
        if (!racer) break;
        const RacerInfoUI& row = startingGrid[static_cast<size_t>(i)];
        SetText(row.position, std::to_string(racer->rank));
        SetText(row.name, racer->racerDetails.racerName);
        SetText(row.vehicleName, racer->racerDetails.vehicleName);
        // The player finds their own slot at a glance.
        const Color& c = racer == player.Get() ? racingUI.playerColor : racingUI.normalColor;
        for (const Ref<Text>* label : {&row.position, &row.name, &row.vehicleName}) SetColor(*label, c);
    }
}

void RaceUI::FillStandings(const RaceManager& race) {
    const RankManager* ranks = RankManager::instance.Get();
    std::vector<RacerInfoUI>& rows = racingUI.inRaceStandings;
    // With fewer than two racers there is no order to show, so the rows stay untouched.
    if (!ranks || rows.empty() || ranks->totalRacers < 2) return;
    for (int i = 0; i < ranks->totalRacers; ++i) {
        if (i >= static_cast<int>(rows.size())) continue;
        const Statistics* racer = RankedRacer(*ranks, i);
        if (!racer) break;
        const RacerInfoUI& row = rows[static_cast<size_t>(i)];
        const std::string& name = racer->racerDetails.racerName;
        if (race._raceType == RaceType::SpeedTrap)
            SetText(row.name, SpeedTrapName(name, ranks->racerRanks[static_cast<size_t>(i)]));
        else
            SetText(row.name, name);
        const Color& c = racer == player.Get() ? racingUI.playerColor : racingUI.normalColor;
        // The position label gets a colour here but no text; row i stands for rank slot i.
        SetColor(row.position, c);
        SetColor(row.name, c);
    }
}

void RaceUI::WrongWay(const Statistics& stats) {
    // Both cues are written on every racing frame, so they vanish by themselves once the player
    // drives the right way again.
    SetText(racingUI.wrongwayText, stats.goingWrongway ? "Wrong Way!" : "");
    if (UiImage* image = racingUI.wrongwayImage.Get()) image->SetEnabled(stats.goingWrongway);
}

void RaceUI::FillResults(const RaceManager& race) {
    const RankManager* ranks = RankManager::instance.Get();
    if (!ranks || raceResults.empty()) return;
    // Refilled every frame while the race is complete, so a row can change from "Running..." to a
    // time when a later racer finishes.
    for (int i = 0; i < ranks->totalRacers && i < static_cast<int>(raceResults.size()); ++i) {
        const Statistics* racer = RankedRacer(*ranks, i);
        if (!racer) break;
        const RacerInfoUI& row = raceResults[static_cast<size_t>(i)];
        std::string name = racer->racerDetails.racerName;
        if (race._raceType == RaceType::SpeedTrap)
            name = SpeedTrapName(name, ranks->racerRanks[static_cast<size_t>(i)]);
        SetText(row.position, std::to_string(racer->rank));
        SetText(row.name, name);
        // Knocked out is tested first, so it wins if both flags are set.
        SetText(row.totalTime, racer->knockedOut     ? "Knocked Out"
                               : racer->finishedRace ? racer->totalRaceTime
                                                     : "Running...");
        SetText(row.bestLapTime, racer->HasBestLap() ? racer->bestLapTime : kNoTime);
        SetText(row.vehicleName, racer->racerDetails.vehicleName);
    }
}

// ---- vehicle widgets --------------------------------------------------------------------------

void RaceUI::VehicleWidgets() {
    VehicleUI& ui = vehicleUI;
    GameObject* vehicle = player ? &player->GetGameObject() : nullptr;
    // The dashboard texts come with the vehicle: looked up once for each vehicle, since a search
    // by name walks the whole scene (every frame, when the vehicle has no dashboard).
    if (!vehicle || ui.dashboardSearchedFor.Get() != vehicle) {
        // Noted whether or not the searches below succeed; otherwise a vehicle without a dashboard
        // would be searched for again each frame.
        ui.dashboardSearchedFor = vehicle;
        if (!ui.speedText3D)
            if (GameObject* o = Engine::Current().FindByName("3DSpeedText"))
                ui.speedText3D = o->GetComponent<TextMesh>();
        if (!ui.gearText3D)
            if (GameObject* o = Engine::Current().FindByName("3DGearText"))
                ui.gearText3D = o->GetComponent<TextMesh>();
    }

    std::optional<Readout> r;
    if (vehicle) {
        if (const auto* car = vehicle->GetComponent<Car_Controller>()) r = Read(*car);
        // Read second, so the motorbike's values win on an object that has both controllers.
        if (const auto* bike = vehicle->GetComponent<Motorbike_Controller>()) r = Read(*bike);
    }
    // Without a controller the speed stays 0, which puts t at 0 and the needle at its minimum
    // angle; the texts keep their last values.
    float needleSpeed = 0;
    if (r) {
        // The cast cuts the fraction: 87.9 shows as 87, followed directly by the unit's name.
        const std::string speed =
            std::to_string(static_cast<int>(r->speed)) + std::string(EnumName(r->unit));
        const std::string gear = std::to_string(r->gear);
        SetText(ui.currentSpeed, speed);
        SetText(ui.currentGear, gear);
        if (TextMesh* t = ui.speedText3D.Get()) t->text = speed;
        if (TextMesh* t = ui.gearText3D.Get()) t->text = gear;
        if (UiImage* bar = ui.nitroBar.Get()) bar->fillAmount = r->nitro;
        needleSpeed = r->speed;
    }
    // The speed divided by the maximum angle and scaled by the multiplier gives the share of the
    // sweep. With angles 0 and 240 and a multiplier of 1, speed 120 gives t = 0.5 and a rotation
    // of 120; from speed 240 upward the clamp holds the needle at its end.
    const float t = Clamp01(needleSpeed / ui.maxNeedleAngle * ui.rotationMultiplier);
    ui.needleRotation = Lerp(ui.minNeedleAngle, ui.maxNeedleAngle, t);
    if (RectTransform* needle = ui.needle.Get()) {
        Transform& tr = needle->GetGameObject().GetTransform();
        const Vector3 e = tr.LocalEulerAngles();
        // Only z is replaced, with the sign turned: a needleRotation of 120 becomes z = -120. The
        // needle's own x and y angles are kept.
        tr.SetLocalEulerAngles({e.x, e.y, -ui.needleRotation});
    }
}

// ---- message line -----------------------------------------------------------------------------

void RaceUI::ShowRaceInfo(const std::string& info, float time, Color c) {
    StartRoutine(RaceInfo(info, time, c));
}

// Takes the text by value because the routine is suspended long after the caller's string may be
// gone.
Routine RaceUI::RaceInfo(std::string info, float time, Color c) {
    Ref<Text> label = racingUI.raceInfo;
    if (!label) co_return;
    // The label's own text is the busy flag: while it is not empty, another message is being shown
    // or faded and this one has to wait. Just the text is stored, so the waiting message later
    // appears in white for kQueuedMessageTime, whatever time and colour it was given.
    if (!label->text.empty()) {
        raceInfos.push_back(std::move(info));
        co_return;
    }
    label->text = info;
    // The message starts opaque whatever alpha the caller's colour has, so the fade always runs
    // from 1.
    Color shown{c.r, c.g, c.b, 1};
    label->color = shown;
    co_await WaitSeconds(time);
    // The label is tested again after each wait, since it can disappear while the routine sleeps.
    // At 60 frames per second the alpha drops by about 0.033 a frame, so the fade takes some 30
    // frames.
    while (label && shown.a > 0) {
        shown.a -= kMessageFadePerSecond * Time::Delta();
        label->color = shown;
        co_await NextFrame();
    }
    if (!label) co_return;
    // The text must be cleared before the next message starts, or that message would find the
    // label busy and go back to waiting.
    label->text.clear();
    if (!raceInfos.empty()) {
        std::string next = std::move(raceInfos.back());
        raceInfos.pop_back();
        StartRoutine(RaceInfo(std::move(next), kQueuedMessageTime, Color::White()));
    }
}

// ---- drift ------------------------------------------------------------------------------------

void RaceUI::DriftLabels() {
    const DriftPointController* drift = driftpointcontroller.Get();
    if (!drift) return;
    SetText(driftUI.totalDriftPoints, FormatN0(drift->totalDriftPoints) + " Pts");
    SetText(driftUI.currentDriftPoints,
            drift->currentDriftPoints > 0 ? "+ " + FormatN0(drift->currentDriftPoints) + " Pts"
                                          : "");
    // The multiplier appears from 2 upward; below that it would not change the points, so the
    // label is blank.
    SetText(driftUI.driftMultiplier,
            drift->driftMultiplier >= 2 ? "x " + std::to_string(drift->driftMultiplier) : "");
}

// Unlike RaceInfo(), this doesn't wait for an earlier message: the new text and colour replace the
// old at once.
Routine RaceUI::ShowDriftRaceInfo(std::string info, Color c) {
    Ref<Text> label = driftUI.driftStatus;
    if (!label) co_return;
    label->text = info;
    label->color = c;
    Ref<UiImage> icon = driftUI.driftStatusIcon;
    // The icon is optional. Equal green and red, as in white, choose the banked icon.
    if (icon) {
        // Green-leaning colours are the banked drifts, red-leaning ones the failed.
        icon->sprite = c.g >= c.r ? driftUI.bankedIcon : driftUI.failedIcon;
        icon->color = c;
        icon->SetEnabled(true);
    }
    co_await WaitSeconds(kDriftStatusTime);
    if (label) label->text.clear();
    if (icon) icon->SetEnabled(false);
}

void RaceUI::FillDriftResults() {
    const DriftPointController* drift = driftpointcontroller.Get();
    if (!drift || !player) return;
    DriftResults& ui = driftResults;
    SetText(ui.totalPoints, "Total Points : " + FormatN0(drift->totalDriftPoints));
    SetText(ui.driftRaceTime, "Time : " + player->totalRaceTime);
    SetText(ui.bestDrift, "Best Drift : " + FormatN0(drift->bestDrift) + " pts");
    SetText(ui.longestDrift, "Longest Drift : " + FormatFixed(drift->longestDrift, 2) + " s");
    const int rank = player->rank;
    // The three medals are switched together so that one from an earlier rank doesn't stay on:
    // rank 1 shows gold, rank 2 silver and any lower place bronze.
    if (UiImage* m = ui.gold.Get()) m->GetGameObject().SetActive(rank == 1);
    if (UiImage* m = ui.silver.Get()) m->GetGameObject().SetActive(rank == 2);
    if (UiImage* m = ui.bronze.Get()) m->GetGameObject().SetActive(rank > 2);
}

}  // namespace redline
