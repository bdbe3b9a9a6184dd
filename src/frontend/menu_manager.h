#pragma once
// MenuManager: the one controller of the menu scene, reached through `Inc`. It owns the menu's
// panels (main, vehicle, race type, track, settings, prompt, loading), the state machine over
// them, the back key and the exit prompt, the showroom (browsing, turntable, stat bars), buying
// and the rewarded-ad offers, the settings controls, and the start of a race: it writes the
// race-start keys and loads the chosen track behind the loading panel.
//
// Every label, button, bar and input widget reference is optional; the panels and their
// animators are required. Forward moves out of the main panel wait for an interstitial (or the
// self-promotion panel) to close before the panels change.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/ai_difficulty.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"
#include "race/race_enums.h"

namespace redline {

class Button;
class Gallery;
class InputField;
class MenuCamera;
class PanelAnimator;
class Slider;
class Text;
class Texture;
class Transform;
class UiImage;
struct AsyncSceneLoad;

REDLINE_ENUM(MenuState, Main = 0, VehicleSelect = 1, RaceTypeSelect = 2, TrackSelect = 3,
             Settings = 4, Loading = 5)

/// A vehicle of the showroom.
struct MenuVehicle {
    std::string name;
    /// The template the race loads from "PlayerVehicles/".
    std::string resourceName;
    Ref<Transform> vehicle;
    int32_t price = 0;
    bool unlocked = false;
    float speed = 0;
    float acceleration = 0;
    float handling = 0;
    float braking = 0;
    void Fields(FieldVisitor& v);
};

/// A track of the track panel, with the race it will run.
struct MenuTrack {
    std::string name;
    std::string trackLength;
    std::string sceneName;
    /// The gallery's picture of the track (tools/make_track_pictures); shown, never read.
    std::shared_ptr<Texture> image;
    RaceType raceType = RaceType::Circuit;
    AiDifficulty aiDifficulty = AiDifficulty::Meduim;
    int32_t laps = 3;
    int32_t aiCount = 4;
    int32_t price = 0;
    bool unlocked = false;
    void Fields(FieldVisitor& v);
};

class MenuManager : public Behaviour {
    REDLINE_COMPONENT(MenuManager)

    using State = MenuState;

    static inline Ref<MenuManager> Inc;

    RaceType TypeRace() const { return typeRace_; }
    /// Sets the coming race's type (the race-type gallery's centred item) and its caption.
    void SetTypeRace(RaceType type);

    State state = State::Main;
    std::vector<MenuVehicle> menuVehicles;
    std::vector<MenuTrack> menuTracks;

    Ref<GameObject> mainPanel, vehicleSelectPanel, raceTypeSelectPanel, trackSelectPanel,
        settingsPanel, promptPanel, loadingPanel;
    Ref<Text> playerCurrency;
    Ref<PanelAnimator> uiAnimMainPanel, uiAnimVechileSelect;
    Ref<Text> vehicleName;
    Ref<Button> selectVehicleButton, buyVehicleButton;
    Ref<UiImage> speed, accel, handling, braking;
    Ref<Text> vechilePrice;
    Ref<GameObject> vechileLocked;
    Ref<PanelAnimator> uiAnimRaceTypeSelect, uiAnimTrackSelect;
    Ref<Button> raceButton, buyTrackButton;
    Ref<Text> trackPrice;
    Ref<GameObject> trackLocked;
    /// Shows the centred race type and track (the galleries' captions).
    Ref<Text> raceTypeName, trackName;
    /// The race-type and track galleries; without them the arrows step through the lists.
    Ref<Gallery> raceTypeGallery, trackGallery;
    /// The track panel's difficulty button face.
    Ref<Text> difficultyLabel;
    Ref<PanelAnimator> uiAnimSetting;
    Ref<InputField> playerName;
    Ref<Slider> masterVolume;
    Ref<Text> autoAccelLabel, steeringLabel, graphicLevelLabel;
    /// Faces of the auto-acceleration, tilt and touch buttons: each shows picture 0 of its pair
    /// when off and picture 1 when on (a pair left empty keeps the button's picture), coloured
    /// `faceOnColor` when on and `faceOffColor` when off. Touch and tilt act as a pair of radio
    /// buttons.
    Ref<UiImage> imgBtnAutoAccel, imgBtnTiltSteer, imgTouchSteer;
    std::vector<std::shared_ptr<Texture>> spriteAutoAccel, spriteBtnTilt, spriteBtnTouch;
    Color faceOnColor = Color::White();
    Color faceOffColor{0.45f, 0.47f, 0.52f, 1.0f};
    bool applyExpensiveGraphicChanges = false;
    bool isAuto = false;
    // Settings beyond the panel's five (see game_settings.h for their keys).
    Ref<Slider> musicVolume, effectsVolume, steerSensitivity, padDeadZone;
    Ref<Text> windowModeLabel, resolutionLabel, vsyncLabel;
    /// The controls panel (rebinding), opened from the settings panel.
    Ref<GameObject> controlsPanel;
    Ref<PanelAnimator> uiAnimControls;
    /// One key face per rebindable control, in the order of game_settings::Bindings().
    std::vector<Ref<Text>> bindingLabels;
    Ref<PanelAnimator> uiAnimPromptPanel;
    Ref<Text> promptText;
    Ref<Button> accept, cancel;
    Ref<Text> acceptTxtButton, cancelTxtButton;
    Ref<PanelAnimator> uiAnimLoadingPanel;
    Ref<UiImage> loadingBar;
    bool autoRotateVehicles = true;
    bool rotateVehicleByDrag = true;
    /// The showroom camera; it backs off to `carViewDistance` while a car is shown.
    Ref<MenuCamera> menuCamera;
    float carViewDistance = 8.5f;
    float rotateSpeed = 5;
    int32_t maxOpponents = 5;
    int32_t vehicleIndex = 0;
    int32_t prevVehicleIndex = 0;
    int32_t trackIndex = 0;
    std::shared_ptr<AsyncSceneLoad> async;
    State previousState = State::Main;
    bool raycastTarget = false;
    bool _autoRotate = false;
    float rotateDir = 1;

    // Navigation.
    void VehicleSelect();
    void BackVechileSelect();
    void RaceTypeSelect();
    void BackRaceTypeSelect();
    void TrackSelect();
    void BackTrackSelect();
    void Settings();
    void BackSetting();
    void Play();
    void BackGame();
    void ExitGame();
    void UpdateUI();
    void CreatePromptPanel(const std::string& prompt, const std::string& txtAcceptButton,
                           const std::string& txtCancelButton, bool autoStartAnimation);
    void ClosePromptPanel();
    void OpenLink(const std::string& link);
    void ButtonSFX();
    void UnlockSFX();

    // Showroom, tracks, buying and rewarded offers.
    void NextArrow();
    void PreviousArrow();
    void ChooseVehicle();
    void Buy();
    void AcceptPrompt();
    void RewardCoin();
    void VechileReward();
    void RewardTrack();
    void PromptAdsNotFound();
    void PromtRewardTrack();
    void SetTrackSelect(int index);
    void CycleVehicles();
    void CheckForUnlockedVehiclesAndTracks();
    /// Steps the race-type choice through the race types a motorbike can score.
    void NextRaceType();
    void PreviousRaceType();
    void NextTrack();
    void PreviousTrack();
    /// Easy, Medium, Hard in turn: the opponents of the coming race.
    void NextDifficulty();
    AiDifficulty Difficulty() const { return difficulty_; }
    /// Whether the vehicle that will race (the stored choice) is a car: only a car can score a
    /// drift, so only then does the race-type gallery offer `Drift`.
    bool CarChosen() const;
    /// Shows or hides the `Drift` item as CarChosen() says; a hidden Drift gives way to Circuit.
    void RefreshRaceTypes();

    // Settings.
    void SetMasterVolFromSlider();
    void SetPlayerNameFromInputField();
    void SetGraphicsQuality(int level);
    void NextGraphicLevel();
    void ToggleTouchControl();
    void ToggleTiltControl();
    void ToggleAutoAccel();
    void ResetData();
    void ToggleFullScreen();
    void NextResolution();
    void ToggleVSync();
    void SetMusicVolFromSlider();
    void SetEffectsVolFromSlider();
    void SetSensitivityFromSlider();
    void SetDeadZoneFromSlider();
    void Controls();
    void BackControls();
    /// Waits for the next key (or pad button) and binds it to the control named `name`;
    /// Escape gives up.
    void Rebind(const std::string& name);
    /// Writes every control's default binding.
    void ResetControls();
    /// The control waiting for a key, or -1.
    int Rebinding() const { return rebinding_; }

    /// "1,000 Cr"; empty for an owned item.
    static std::string PriceText(int32_t price, bool owned);

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    using Step = std::function<void()>;
    /// Plays a panel's intro or outro; `then` runs when it ends (at once without an animator).
    void Play(PanelAnimator* animator, bool intro, Step then = {});
    /// The interstitial hand-off: `then` runs when the ad manager next reports an ad closed
    /// (at once when there is no ad manager).
    void Interstitial(Step then);
    void ShowBanner(bool show);
    /// Gives `button` `action` as its only listener.
    static void SetOnly(const Ref<Button>& button, Step action);
    void OfferReward(const std::string& prompt, Step reward);
    void StartRace();
    void ShowTrack();
    void RefreshSettingsFaces();
    void RefreshBindingFaces();
    void Turntable(float dt);
    void ListenForBinding();
    Routine LoadScene();

    RaceType typeRace_ = RaceType::Circuit;
    std::string steering_ = "Touch";
    AiDifficulty difficulty_ = AiDifficulty::Meduim;
    int rebinding_ = -1;
    uint64_t rebindFrame_ = 0;
    Vector2 lastPointer_;
    float bikeViewDistance_ = -1;
};

}  // namespace redline
