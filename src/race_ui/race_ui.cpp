// The race interface's life cycle, the panels of each race state and the buttons' flows.

#include "race_ui/race_ui.h"

#include "camera_audio/sound_manager.h"
#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"
#include "platform/math/number_text.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_actions.h"
#include "platform/ui/ui_image.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "race_ui/race_ui_ads.h"
#include "track/rank_manager.h"
#include "track/statistics.h"

namespace redline {

REDLINE_UI_ACTION(RaceUI, StartCountDown);
REDLINE_UI_ACTION(RaceUI, Paused);
REDLINE_UI_ACTION(RaceUI, PauseResume);
REDLINE_UI_ACTION(RaceUI, Restart);
REDLINE_UI_ACTION(RaceUI, Exit);
REDLINE_UI_ACTION(RaceUI, OpenChannelPage);

namespace {

// An empty reference is skipped, so callers can write a label without checking that the scene has
// it.
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Gives null for an empty reference, which SetActive accepts, so the two can be chained without a
// test.
GameObject* ObjectOf(const Ref<PanelAnimator>& animator) {
    return animator ? &animator->GetGameObject() : nullptr;
}

}  // namespace

// Null when the label is unset or has no parent; SetActive then does nothing for that row.
GameObject* RaceUI::RacerInfoUI::Row() const {
    Text* label = position.Get();
    Transform* parent = label ? label->GetTransform().Parent() : nullptr;
    return parent ? &parent->GetGameObject() : nullptr;
}

void RaceUI::OnCreate() {
    // The first interface created takes the slot, and a later one leaves it alone while the
    // reference still holds.
    if (!instance) instance = this;
}

void RaceUI::OnStart() {
    // Must come before RefreshInRaceStandings: it hides the standings rows, and would undo the
    // ones revealed there.
    ClearUI();
    // The race manager may have spawned the racers before this first frame.
    RefreshInRaceStandings();
    if (RaceManager* race = RaceManager::instance.Get()) ConfigureRaceType(*race);
    // The callbacks in this class capture a Ref instead of `this`, because an animation or an ad
    // can end after the component is gone. Each one that needs the interface tests the Ref before
    // using it.
    Ref<RaceUI> self(this);
    Play(uiAnimLoadingPanel.Get(), false, [self] {
        if (!self) return;
        // The state's panels are set up while the loading overlay is still active, and only then
        // is the overlay switched off. Without a loading animator, Play runs this step at once.
        self->UpdateUIPanels();
        SetActive(ObjectOf(self->uiAnimLoadingPanel), false);
    });
}

void RaceUI::ClearUI() {
    for (RacerInfoUI& row : startingGrid) {
        SetText(row.position, "");
        SetText(row.name, "");
        SetText(row.vehicleName, "");
    }
    // Standings rows keep fixed place numbers, so rows 0, 1 and 2 read "1", "2" and "3". They are
    // hidden here until RefreshInRaceStandings reveals as many as there are racers.
    for (size_t i = 0; i < racingUI.inRaceStandings.size(); ++i) {
        const RacerInfoUI& row = racingUI.inRaceStandings[i];
        SetText(row.position, std::to_string(i + 1));
        SetActive(row.Row(), false);
    }
    for (RacerInfoUI& row : raceResults) {
        SetText(row.position, "");
        SetText(row.name, "");
        SetText(row.totalTime, "");
        SetText(row.vehicleName, "");
        SetText(row.bestLapTime, "");
    }
    SetText(racingUI.raceInfo, "");
    SetText(racingUI.countdown, "");
    SetText(racingUI.finishedText, "");
    SetText(rewardTexts.rewardCurrency, "");
    SetText(rewardTexts.rewardVehicle, "");
    SetText(rewardTexts.rewardTrack, "");
    if (UiImage* icon = driftUI.driftStatusIcon.Get()) icon->SetEnabled(false);
}

// Exactly one of the two results sub-panels is left active, chosen by the race type. The medal
// targets are written only for a drift race, as they belong to the drift panel.
void RaceUI::ConfigureRaceType(const RaceManager& race) {
    const bool drift = race._raceType == RaceType::Drift;
    SetActive(driftUI.driftPanel.Get(), drift);
    SetActive(raceResultsPanel.Get(), !drift);
    SetActive(driftResultsPanel.Get(), drift);
    if (!drift) return;
    SetText(driftUI.goldPoints, FormatN0(race.goldDriftPoints));
    SetText(driftUI.silverPoints, FormatN0(race.silverDriftPoints));
    SetText(driftUI.bronzePoints, FormatN0(race.bronzeDriftPoints));
}

// ---- panels of the race state -----------------------------------------------------------------

void RaceUI::ShowOnly(GameObject* shown, std::initializer_list<GameObject*> hidden) {
    SetActive(shown, true);
    for (GameObject* h : hidden) SetActive(h, false);
}

// Switches the panel objects first and animates afterwards, so an intro plays on an active object.
// It reads the state from the race manager and returns without touching the panels or busy_ when
// there is none.
void RaceUI::UpdateUIPanels() {
    RaceManager* race = RaceManager::instance.Get();
    if (!race) return;
    // Paused leaves busy_ set when it hands over to PauseRace, and PauseResume returns early while
    // the flag is set. It has to be cleared here for the new panel's buttons to respond.
    busy_ = false;
    GameObject* grid = startingGridPanel.Get();
    GameObject* hud = racePanel.Get();
    GameObject* pause = pausePanel.Get();
    GameObject* fail = failRacePanel.Get();
    GameObject* complete = raceCompletePanel.Get();
    GameObject* replay = replayPanel.Get();
    Ref<RaceUI> self(this);
    switch (race->_raceState) {
        case RaceState::StartingGrid:
            ShowOnly(grid, {hud, pause, fail, complete, replay});
            // The panel is already active while the ad is up, but its intro waits for the ad to
            // close and the banner waits for the intro to end.
            Interstitial([self] {
                if (!self) return;
                self->Play(self->uiAnimStartingGridPanel.Get(), true,
                           [] { ShowBanner(true, BannerType::NetworkABanner); });
            });
            break;
        case RaceState::Racing:
            // Whichever way the race resumed, no banner stays over the HUD.
            ShowBanner(false, BannerType::NetworkABanner);
            ShowBanner(false, BannerType::NetworkBBanner);
            ShowOnly(hud, {grid, pause, fail, complete, replay});
            // The fade image is active only while the intro plays; the callback switches it off
            // again.
            SetActive(imgFadeRace.Get(), true);
            Play(uiAnimRacePanel.Get(), true, [self] {
                if (self) SetActive(self->imgFadeRace.Get(), false);
            });
            break;
        case RaceState::Paused:
            ShowOnly(pause, {grid, hud, fail, complete, replay});
            // Rewritten at each pause, so the list follows the bindings as they are at that
            // moment.
            WriteControls();
            Play(uiAnimPausePanel.Get(), true, [] { ShowBanner(true, BannerType::NetworkBBanner); });
            break;
        case RaceState::Complete:
            // The race panel is missing from the hidden list on purpose of order:
            // DisableRacePanelChildren plays its outro and deactivates it when that ends.
            ShowOnly(complete, {grid, pause, fail, replay});
            Interstitial([self] {
                if (self) self->Play(self->uiAnimRaceCompletePanel.Get(), true);
            });
            break;
        case RaceState::KnockedOut:
            ShowOnly(fail, {grid, hud, pause, complete, replay});
            Interstitial([self] {
                if (self) self->Play(self->uiAnimFailRacePanel.Get(), true);
            });
            break;
        case RaceState::Replay:
            ShowOnly(replay, {grid, hud, pause, fail, complete});
            Interstitial([self] {
                if (!self) return;
                self->Play(self->uiAnimReplayPanel.Get(), true,
                           [] { ShowBanner(true, BannerType::NetworkBBanner); });
            });
            break;
    }
}

// A missing animator counts as an animation that has already ended, so a flow goes on to its next
// step in a scene without one. In that case `then` runs before Play returns, and callers must have
// finished their own setup by then.
void RaceUI::Play(PanelAnimator* animator, bool intro, Step then) {
    if (!animator) {
        if (then) then();
        return;
    }
    animator->PlayAnimation(intro ? AnimSetupType::Intro : AnimSetupType::Outro, std::move(then));
}

void RaceUI::Interstitial(Step next) { ShowInterstitialThen(*this, std::move(next)); }

// ---- texts pushed by the race rules -----------------------------------------------------------

void RaceUI::RefreshInRaceStandings() {
    const RankManager* ranks = RankManager::instance.Get();
    // With fewer than two racers there is no order to show, and the rows stay as they are.
    if (!ranks || ranks->totalRacers < 2) return;
    const auto& rows = racingUI.inRaceStandings;
    // Bounded by both counts: 8 rows and 5 racers reveal rows 0 to 4, while 4 rows and 6 racers
    // reveal the 4 that exist. Rows are only switched on here, so a falling racer count does not
    // hide one.
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < ranks->totalRacers; ++i)
        SetActive(rows[i].Row(), true);
}

void RaceUI::SetCountDownText(const std::string& value) { SetText(racingUI.countdown, value); }

void RaceUI::DisableRacePanelChildren() {
    if (!racingUI.finishedText) return;
    Ref<RaceUI> self(this);
    // The panel is deactivated in the callback, since doing it right away would hide the outro.
    Play(uiAnimRacePanel.Get(), false, [self] {
        if (self) SetActive(self->racePanel.Get(), false);
    });
}

void RaceUI::SetFinishedText(const std::string& word) { SetText(racingUI.finishedText, word); }

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    SetText(failTitle, title);
    SetText(failReason, reason);
}

// The arguments are wrapped in fixed wording, so a currency of "500" reads "You won : 500 Cr".
// ClearUI blanks the three labels at the start, which leaves a reward that was not given without
// text.
void RaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                           const std::string& trackUnlock) {
    if (!currency.empty()) SetText(rewardTexts.rewardCurrency, "You won : " + currency + " Cr");
    if (!vehicleUnlock.empty()) SetText(rewardTexts.rewardVehicle, "You Unlocked : " + vehicleUnlock);
    if (!trackUnlock.empty()) SetText(rewardTexts.rewardTrack, "You Unlocked : " + trackUnlock);
}

// ---- buttons ----------------------------------------------------------------------------------

void RaceUI::ButtonSFX() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySound("Button", true);
}

// Runs in a fixed chain: hide the grid's banner, wait for the interstitial, play the grid's outro,
// then start the countdown. busy_ stays set through the whole chain and is released by the next
// UpdateUIPanels, so a second press cannot start a second countdown.
void RaceUI::StartCountDown(float time) {
    if (busy_) return;
    busy_ = true;
    ButtonSFX();
    ShowBanner(false, BannerType::NetworkABanner);
    Ref<RaceUI> self(this);
    Interstitial([self, time] {
        if (!self) return;
        // This changes the animator itself, so a later outro of the grid panel also plays with
        // zero delay.
        if (PanelAnimator* grid = self->uiAnimStartingGridPanel.Get()) grid->outro.delay = 0;
        self->Play(self->uiAnimStartingGridPanel.Get(), false, [self, time] {
            if (!self) return;
            // Racers that were added after OnStart get their rows here, before the countdown
            // begins.
            self->RefreshInRaceStandings();
            if (RaceManager* race = RaceManager::instance.Get())
                self->StartRoutine(race->Countdown(time));
        });
    });
}

// Goes through the button instead of calling StartCountDown, so the press takes the button's own
// path. It is refused while another flow is busy or the button is not interactable.
bool RaceUI::PressStartButton() {
    Button* start = startButton.Get();
    if (!start || busy_ || !start->IsInteractable()) return false;
    start->Press();
    return true;
}

void RaceUI::Paused() {
    if (busy_) return;
    busy_ = true;
    ButtonSFX();
    // PauseRace is called from the callback, so the race keeps running until the outro has ended.
    Play(uiAnimRacePanel.Get(), false, [] {
        if (RaceManager* race = RaceManager::instance.Get()) race->PauseRace();
    });
}

void RaceUI::PauseResume() {
    RaceManager* race = RaceManager::instance.Get();
    GameObject* pause = pausePanel.Get();
    // PauseRace works as a toggle. With the pause panel not visible the call pauses the race, and
    // the sound, banner and outro below, which belong to resuming, are skipped.
    if (!pause || !pause->ActiveInHierarchy()) {
        if (race) race->PauseRace();
        return;
    }
    if (busy_) return;
    busy_ = true;
    ButtonSFX();
    ShowBanner(false, BannerType::NetworkBBanner);
    Play(uiAnimPausePanel.Get(), false, [] {
        // The manager is looked up again because this runs later, when the pointer fetched above
        // may no longer be valid.
        if (RaceManager* r = RaceManager::instance.Get()) r->PauseRace();
    });
}

// Last leg of both Restart and Exit. The overlay is activated before its intro is played, and the
// scene changes only when the intro has ended. The pause toggle is called only in the Paused
// state, because in a running race it would pause instead.
void RaceUI::LoadThroughOverlay(const std::string& scene) {
    Ref<RaceUI> self(this);
    SetActive(ObjectOf(uiAnimLoadingPanel), true);
    Play(uiAnimLoadingPanel.Get(), true, [self, scene] {
        RaceManager* race = RaceManager::instance.Get();
        // Leaving a paused race restores the time scale, so the next scene does not start frozen.
        if (race && race->_raceState == RaceState::Paused) race->PauseRace();
        SceneManager& scenes = Scenes();
        // A negative index means the scene cannot be loaded. The panels have already been animated
        // out by now, so the game quits instead of staying behind the overlay.
        if (scenes.BuildIndexOf(scene) < 0) {
            Log::Error("Cannot leave the race: there is no scene \"" + scene +
                       "\" in the build list; quitting");
            Application::Quit();
        } else {
            scenes.LoadScene(scene);
        }
        // The load may already have removed this interface, hence the test.
        if (self) SetActive(ObjectOf(self->uiAnimLoadingPanel), false);
    });
}

void RaceUI::Restart() {
    RaceManager* race = RaceManager::instance.Get();
    if (!race || busy_) return;
    busy_ = true;
    ButtonSFX();
    Ref<RaceUI> self(this);
    // The name is taken at the press and copied into the callback, so the scene reloaded is the
    // one that was active then.
    const std::string scene = Scenes().ActiveSceneName();
    auto reload = [self, scene] {
        if (self) self->LoadThroughOverlay(scene);
    };
    // Each state with a closing panel plays that panel's outro before the reload. The default
    // branch has no outro to wait for and starts the overlay directly.
    switch (race->_raceState) {
        case RaceState::Paused:
            ShowBanner(false, BannerType::NetworkBBanner);
            Play(uiAnimPausePanel.Get(), false, reload);
            break;
        case RaceState::Complete: Play(uiAnimRaceCompletePanel.Get(), false, reload); break;
        case RaceState::KnockedOut: Play(uiAnimFailRacePanel.Get(), false, reload); break;
        default: reload(); break;
    }
}

// Follows the same pattern as Restart, with an interstitial between the panel's outro and the
// loading overlay, and `menuScene` as the destination. Nothing happens without a race manager,
// since its state selects the outro.
void RaceUI::Exit() {
    RaceManager* race = RaceManager::instance.Get();
    if (!race || busy_) return;
    busy_ = true;
    ButtonSFX();
    Ref<RaceUI> self(this);
    auto leave = [self] {
        if (!self) return;
        // The outro and the ad each take time, so the interface is tested once after either wait.
        self->Interstitial([self] {
            if (self) self->LoadThroughOverlay(self->menuScene);
        });
    };
    switch (race->_raceState) {
        case RaceState::Paused:
            ShowBanner(false, BannerType::NetworkBBanner);
            Play(uiAnimPausePanel.Get(), false, leave);
            break;
        case RaceState::Complete: Play(uiAnimRaceCompletePanel.Get(), false, leave); break;
        case RaceState::KnockedOut: Play(uiAnimFailRacePanel.Get(), false, leave); break;
        // Leaving from the grid takes down the banner that UpdateUIPanels put up after the grid's
        // intro.
        case RaceState::StartingGrid:
            ShowBanner(false, BannerType::NetworkABanner);
            Play(uiAnimStartingGridPanel.Get(), false, leave);
            break;
        // These states leave without a panel outro, so the interstitial is requested at once.
        case RaceState::Racing:
        case RaceState::Replay: leave(); break;
    }
}

// Searching backwards from position 0 can match only at the very start, which makes this a prefix
// test. It is case-sensitive, and an empty page fails it too; a refused page is logged and not
// opened.
void RaceUI::OpenChannelPage() {
    ButtonSFX();
    // Only a web page is ever handed to the browser.
    if (channelPage.rfind("https://", 0) != 0) {
        Log::Warning("The channel page \"" + channelPage + "\" is not an https address");
        return;
    }
    Application::OpenURL(channelPage);
}

// ---- fields -----------------------------------------------------------------------------------

void RaceUI::RacerInfoUI::Fields(FieldVisitor& v) {
    v("position", position);
    v("name", name);
    v("vehicleName", vehicleName);
    v("bestLapTime", bestLapTime);
    v("totalTime", totalTime);
}

void RaceUI::RacingUI::Fields(FieldVisitor& v) {
    v("rank", rank);
    v("lap", lap);
    v("currentLapTime", currentLapTime);
    v("previousLapTime", previousLapTime);
    v("bestLapTime", bestLapTime);
    v("totalTime", totalTime);
    v("countdown", countdown);
    v("raceInfo", raceInfo);
    v("finishedText", finishedText);
    v("inRaceStandings", inRaceStandings);
    v("playerColor", playerColor);
    v("normalColor", normalColor);
    v("wrongwayText", wrongwayText);
    v("wrongwayImage", wrongwayImage);
}

// `dashboardSearchedFor` is left out: it only remembers which vehicle the dashboard texts were
// looked up for while the race runs.
void RaceUI::VehicleUI::Fields(FieldVisitor& v) {
    v("currentSpeed", currentSpeed);
    v("currentGear", currentGear);
    v("nitroBar", nitroBar);
    v("speedText3D", speedText3D);
    v("gearText3D", gearText3D);
    v("needle", needle);
    v("minNeedleAngle", minNeedleAngle);
    v("maxNeedleAngle", maxNeedleAngle);
    v("rotationMultiplier", rotationMultiplier);
    v("needleRotation", needleRotation);
}

void RaceUI::DriftingUI::Fields(FieldVisitor& v) {
    v("driftPanel", driftPanel);
    v("totalDriftPoints", totalDriftPoints);
    v("currentDriftPoints", currentDriftPoints);
    v("driftMultiplier", driftMultiplier);
    v("driftStatus", driftStatus);
    v("goldPoints", goldPoints);
    v("silverPoints", silverPoints);
    v("bronzePoints", bronzePoints);
    v("driftStatusIcon", driftStatusIcon);
    v("bankedIcon", bankedIcon);
    v("failedIcon", failedIcon);
}

void RaceUI::DriftResults::Fields(FieldVisitor& v) {
    v("totalPoints", totalPoints);
    v("driftRaceTime", driftRaceTime);
    v("bestDrift", bestDrift);
    v("longestDrift", longestDrift);
    v("gold", gold);
    v("silver", silver);
    v("bronze", bronze);
}

void RaceUI::Rewards::Fields(FieldVisitor& v) {
    v("rewardCurrency", rewardCurrency);
    v("rewardVehicle", rewardVehicle);
    v("rewardTrack", rewardTrack);
}

// The nested groups are passed whole, and each has its own Fields method listing its members.
// `instance`, busy_ and the best-lap cache are not visited, as they are working state of the
// running interface. A new member that the visitor should see needs a line here as well as its
// declaration.
void RaceUI::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("player", player);
    v("driftpointcontroller", driftpointcontroller);
    v("uiAnimStartingGridPanel", uiAnimStartingGridPanel);
    v("startingGridPanel", startingGridPanel);
    v("startingGrid", startingGrid);
    v("uiAnimRacePanel", uiAnimRacePanel);
    v("imgFadeRace", imgFadeRace);
    v("racePanel", racePanel);
    v("pausePanel", pausePanel);
    v("racingUI", racingUI);
    v("driftUI", driftUI);
    v("vehicleUI", vehicleUI);
    v("uiAnimFailRacePanel", uiAnimFailRacePanel);
    v("failRacePanel", failRacePanel);
    v("failTitle", failTitle);
    v("failReason", failReason);
    v("uiAnimRaceCompletePanel", uiAnimRaceCompletePanel);
    v("raceCompletePanel", raceCompletePanel);
    v("raceResultsPanel", raceResultsPanel);
    v("driftResultsPanel", driftResultsPanel);
    v("raceResults", raceResults);
    v("driftResults", driftResults);
    v("rewardTexts", rewardTexts);
    v("uiAnimReplayPanel", uiAnimReplayPanel);
    v("replayPanel", replayPanel);
    v("progressBar", progressBar);
    v("uiAnimPausePanel", uiAnimPausePanel);
    v("uiAnimLoadingPanel", uiAnimLoadingPanel);
    v("menuScene", menuScene);
    v("raceInfos", raceInfos);
    v("startButton", startButton);
    v("controlsText", controlsText);
    v("channelPage", channelPage);
}

}  // namespace redline
