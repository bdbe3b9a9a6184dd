#pragma once
// RaceUI: the race interface of a track scene, reached through `instance`. It owns every panel
// of the race (starting grid, race HUD, pause, fail, race complete, replay, loading overlay),
// shows the panels of the race manager's state, rewrites the HUD every frame (position, lap,
// times, speed, gear, nitro, wrong way, standings, replay progress), runs the message line and
// the countdown text, and carries the buttons' flows: start, pause, resume, restart, exit.
//
// Every label and image reference is optional: a step whose label is not set is skipped. The
// operations the race rules call are virtual so that a test scene can stand in a recording
// interface.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"

namespace redline {

class Button;
class DriftPointController;
class PanelAnimator;
class RaceManager;
class RectTransform;
class Statistics;
class Text;
class TextMesh;
class Texture;
class UiImage;

class RaceUI : public Behaviour {
    REDLINE_COMPONENT(RaceUI)

    /// One row of a racer table. Its container is the parent object of its `position` label.
    struct RacerInfoUI {
        Ref<Text> position;
        Ref<Text> name;
        Ref<Text> vehicleName;
        Ref<Text> bestLapTime;
        Ref<Text> totalTime;

        GameObject* Row() const;
        void Fields(FieldVisitor& v);
    };

    /// The labels of the race panel.
    struct RacingUI {
        Ref<Text> rank;
        Ref<Text> lap;
        Ref<Text> currentLapTime;
        Ref<Text> previousLapTime;
        Ref<Text> bestLapTime;
        Ref<Text> totalTime;
        Ref<Text> countdown;
        Ref<Text> raceInfo;
        Ref<Text> finishedText;
        /// Row i shows the racer in place i+1.
        std::vector<RacerInfoUI> inRaceStandings;
        Color playerColor{0, 1, 0, 1};
        Color normalColor = Color::White();
        Ref<Text> wrongwayText;
        Ref<UiImage> wrongwayImage;

        void Fields(FieldVisitor& v);
    };

    /// Speedometer, gear and nitro widgets.
    struct VehicleUI {
        Ref<Text> currentSpeed;
        Ref<Text> currentGear;
        Ref<UiImage> nitroBar;
        /// Dashboard texts in the world, found by the names "3DSpeedText" and "3DGearText".
        Ref<TextMesh> speedText3D;
        Ref<TextMesh> gearText3D;
        /// The vehicle the dashboard texts were last looked up for.
        Ref<GameObject> dashboardSearchedFor;
        /// Turns about its z axis: +20 degrees at rest, clockwise as the speed climbs.
        Ref<RectTransform> needle;
        float minNeedleAngle = -20;
        float maxNeedleAngle = 220;
        float rotationMultiplier = 0.85f;
        /// The last needle angle, degrees.
        float needleRotation = 0;

        void Fields(FieldVisitor& v);
    };

    /// The drift panel of the race panel.
    struct DriftingUI {
        Ref<GameObject> driftPanel;
        Ref<Text> totalDriftPoints;
        Ref<Text> currentDriftPoints;
        Ref<Text> driftMultiplier;
        Ref<Text> driftStatus;
        Ref<Text> goldPoints;
        Ref<Text> silverPoints;
        Ref<Text> bronzePoints;
        /// Beside the status line: a tick after a banked drift, a cross after a failed one, so
        /// the two read apart without their colours.
        Ref<UiImage> driftStatusIcon;
        std::shared_ptr<Texture> bankedIcon;
        std::shared_ptr<Texture> failedIcon;

        void Fields(FieldVisitor& v);
    };

    /// The drift results sub-panel.
    struct DriftResults {
        Ref<Text> totalPoints;
        Ref<Text> driftRaceTime;
        Ref<Text> bestDrift;
        Ref<Text> longestDrift;
        Ref<UiImage> gold;
        Ref<UiImage> silver;
        Ref<UiImage> bronze;

        void Fields(FieldVisitor& v);
    };

    struct Rewards {
        Ref<Text> rewardCurrency;
        Ref<Text> rewardVehicle;
        Ref<Text> rewardTrack;

        void Fields(FieldVisitor& v);
    };

    /// The interface of the loaded race scene; empty when the scene has none.
    static inline Ref<RaceUI> instance;

    Ref<Statistics> player;
    Ref<DriftPointController> driftpointcontroller;
    Ref<PanelAnimator> uiAnimStartingGridPanel;
    Ref<GameObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;
    Ref<PanelAnimator> uiAnimRacePanel;
    Ref<GameObject> imgFadeRace;
    Ref<GameObject> racePanel;
    Ref<GameObject> pausePanel;
    RacingUI racingUI;
    DriftingUI driftUI;
    VehicleUI vehicleUI;
    Ref<PanelAnimator> uiAnimFailRacePanel;
    Ref<GameObject> failRacePanel;
    Ref<Text> failTitle;
    Ref<Text> failReason;
    Ref<PanelAnimator> uiAnimRaceCompletePanel;
    Ref<GameObject> raceCompletePanel;
    Ref<GameObject> raceResultsPanel;
    Ref<GameObject> driftResultsPanel;
    std::vector<RacerInfoUI> raceResults;
    DriftResults driftResults;
    Rewards rewardTexts;
    Ref<PanelAnimator> uiAnimReplayPanel;
    Ref<GameObject> replayPanel;
    Ref<UiImage> progressBar;
    Ref<PanelAnimator> uiAnimPausePanel;
    Ref<PanelAnimator> uiAnimLoadingPanel;
    std::string menuScene = "Menu";
    /// Messages waiting for the message line; the newest is shown first.
    std::vector<std::string> raceInfos;
    /// The starting grid's start button (pressed for the player by a headless race).
    Ref<Button> startButton;
    /// The pause panel's list of the player's keys and pad buttons.
    Ref<Text> controlsText;
    /// The maker's channel page, opened by the panels' channel button.
    std::string channelPage = "https://www.youtube.com/@redline-game";

    // ---- operations of the race rules -----------------------------------------------------

    /// Shows the panels of the race manager's current race state.
    virtual void UpdateUIPanels();
    /// Shows one standings row per racer.
    virtual void RefreshInRaceStandings();
    /// The big countdown text: the remaining whole seconds, "GO!", or empty.
    virtual void SetCountDownText(const std::string& value);
    /// Starts the message routine RaceInfo on this component.
    virtual void ShowRaceInfo(const std::string& info, float time, Color c);
    /// The message line: shows `info` for `time` seconds of game time, then fades it; a message
    /// sent while another shows waits, newest first, and is shown for 2 s in white. A routine
    /// the caller starts on this component.
    virtual Routine RaceInfo(std::string info, float time, Color c);
    /// Hides the race panel at the end of the race (when it has a finished text).
    virtual void DisableRacePanelChildren();
    virtual void SetFinishedText(const std::string& word);
    virtual void SetFailRace(const std::string& title, const std::string& reason);
    /// Each non-empty argument is written to its reward label; empty ones leave theirs alone.
    virtual void SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                               const std::string& trackUnlock);
    /// The drift status line: `info` in colour `c` (alpha kept) for 2 s of game time. A routine
    /// the caller starts.
    Routine ShowDriftRaceInfo(std::string info, Color c);

    // ---- buttons --------------------------------------------------------------------------

    /// The start button: the grid panel fades out, then the countdown starts after `time` s.
    void StartCountDown(float time);
    /// The race panel's pause button.
    void Paused();
    /// Resume on the pause panel; the touch pause button while racing.
    void PauseResume();
    void Restart();
    void Exit();
    void ButtonSFX();
    void OpenChannelPage();
    /// Presses the start button when the starting grid shows it; false otherwise.
    bool PressStartButton();

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    using Step = std::function<void()>;

    void ClearUI();
    void ConfigureRaceType(const RaceManager& race);
    void FindPlayer();
    /// Runs `next` once the ad manager reports an interstitial closed (at once without one).
    void Interstitial(Step next);
    /// Plays `type` on `animator` and runs `then` when it ends; `then` runs at once without one.
    void Play(PanelAnimator* animator, bool intro, Step then = {});
    /// Activates the overlay, plays its intro, then loads `scene`.
    void LoadThroughOverlay(const std::string& scene);
    void ShowOnly(GameObject* shown, std::initializer_list<GameObject*> hidden);

    void HudTexts(RaceManager& race);
    void HudByRaceType(const RaceManager& race, const Statistics& stats);
    std::string BestLapText();
    void FillStartingGrid();
    void FillStandings(const RaceManager& race);
    void WrongWay(const Statistics& stats);
    void FillResults(const RaceManager& race);
    void DriftLabels();
    void FillDriftResults();
    void VehicleWidgets();
    void WriteControls();

    /// Set while a button's flow waits for its outro, so a second press does not run it twice.
    bool busy_ = false;
    std::string bestLapKey_;
    std::string bestLap_;
    int bestLapReadAtLap_ = -1;
};

}  // namespace redline
