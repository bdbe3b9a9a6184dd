// The menu's state machine, navigation, prompts and the hand-over to a race.

#include "frontend/menu_manager.h"

#include "ads/ad_manager.h"
#include "camera_audio/sound_manager.h"
#include "frontend/game_settings.h"
#include "frontend/gallery_views.h"
#include "frontend/loading.h"
#include "frontend/menu_camera.h"
#include "frontend/player_data.h"
#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/gallery.h"
#include "vehicle/car_controller.h"
#include "platform/math/number_text.h"
#include "platform/render/quality_settings.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_actions.h"
#include "platform/ui/ui_image.h"
#include "race_ui/race_ui_ads.h"

namespace redline {

// Runs the front-end menu as a state machine: UI actions lead to panel animations, and the step
// passed to an animation changes the state, calls UpdateUI and hides the panel left behind. The
// vehicle, race type, track and difficulty chosen on the way live in a few members and in the two
// menu tables, and StartRace writes them to Prefs before the race. Purchases, exit and rewarded
// offers share one prompt panel whose two buttons are rewired for each question. Settings are
// saved to Prefs first and then applied, so OnCreate can restore them at the next start.
REDLINE_UI_ACTION(MenuManager, VehicleSelect);
REDLINE_UI_ACTION(MenuManager, BackVechileSelect);
REDLINE_UI_ACTION(MenuManager, RaceTypeSelect);
REDLINE_UI_ACTION(MenuManager, BackRaceTypeSelect);
REDLINE_UI_ACTION(MenuManager, TrackSelect);
REDLINE_UI_ACTION(MenuManager, BackTrackSelect);
REDLINE_UI_ACTION(MenuManager, Settings);
REDLINE_UI_ACTION(MenuManager, BackSetting);
REDLINE_UI_ACTION(MenuManager, Play);
REDLINE_UI_ACTION(MenuManager, NextArrow);
REDLINE_UI_ACTION(MenuManager, PreviousArrow);
REDLINE_UI_ACTION(MenuManager, ChooseVehicle);
REDLINE_UI_ACTION(MenuManager, Buy);
REDLINE_UI_ACTION(MenuManager, NextRaceType);
REDLINE_UI_ACTION(MenuManager, PreviousRaceType);
REDLINE_UI_ACTION(MenuManager, NextTrack);
REDLINE_UI_ACTION(MenuManager, PreviousTrack);
REDLINE_UI_ACTION(MenuManager, NextGraphicLevel);
REDLINE_UI_ACTION(MenuManager, ToggleTouchControl);
REDLINE_UI_ACTION(MenuManager, ToggleTiltControl);
REDLINE_UI_ACTION(MenuManager, ToggleAutoAccel);
REDLINE_UI_ACTION(MenuManager, ResetData);
REDLINE_UI_ACTION(MenuManager, OpenLink);
REDLINE_UI_ACTION(MenuManager, NextDifficulty);
REDLINE_UI_ACTION(MenuManager, ToggleFullScreen);
REDLINE_UI_ACTION(MenuManager, NextResolution);
REDLINE_UI_ACTION(MenuManager, ToggleVSync);
REDLINE_UI_ACTION(MenuManager, Controls);
REDLINE_UI_ACTION(MenuManager, BackControls);
REDLINE_UI_ACTION(MenuManager, Rebind);
REDLINE_UI_ACTION(MenuManager, ResetControls);

namespace {

// A label that is not set is skipped without complaint, so callers pass their references straight
// in without testing them.
void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

// Takes a raw object and ignores null, which lets callers hand over the result of Get() directly.
void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// For a component reference the switch acts on the object that carries it, so passing a button
// hides the whole button and not just its click handling.
template <class C>
void SetActive(const Ref<C>& component, bool active) {
    if (C* c = component.Get()) c->GetGameObject().SetActive(active);
}

// Ownership is stored per item under its name plus "Unlocked", and only the value 1 counts. A
// vehicle and a track with the same name would therefore share one flag, and renaming an item
// loses its saved ownership.
bool Owned(const std::string& name) { return Prefs::GetInt(name + "Unlocked") == 1; }

// The race types in the galleries' order; Drift, last, needs a car.
constexpr RaceType kRaceTypes[] = {RaceType::Circuit,     RaceType::LapKnockout, RaceType::TimeTrial,
                                   RaceType::SpeedTrap,   RaceType::Checkpoints, RaceType::Elimination,
                                   RaceType::Drift};

// These texts serve both as labels and as the saved "AiDifficulty" value, and OnCreate compares
// against "Easy" and "Hard". Changing a spelling here changes the stored data as well.
const char* DifficultyText(AiDifficulty level) {
    return level == AiDifficulty::Easy    ? "Easy"
           : level == AiDifficulty::Meduim ? "Medium"
           : level == AiDifficulty::Hard   ? "Hard"
                                           : "Custom";
}

/// "Pad button 3" for pad buttons, "1" for the digit keys, the key's name otherwise.
std::string KeyText(KeyCode key) {
    // The prefixes are cut by length: "JoystickButton" has 14 characters, so "JoystickButton3"
    // leaves "3", and "Alpha" has 5, so "Alpha1" leaves "1".
    const std::string name(EnumName(key));
    if (name.rfind("JoystickButton", 0) == 0) return "Pad button " + name.substr(14);
    if (name.rfind("Alpha", 0) == 0) return name.substr(5);
    return name;
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

// Pairs each member with the key under which the visitor knows it. The keys are plain strings, so
// renaming a member does not change its key, and changing a key breaks the match with data written
// under the old one.
void MenuVehicle::Fields(FieldVisitor& v) {
    v("name", name);
    v("resourceName", resourceName);
    v("vehicle", vehicle);
    v("price", price);
    v("unlocked", unlocked);
    v("speed", speed);
    v("acceleration", acceleration);
    v("handling", handling);
    v("braking", braking);
}

// The race type, difficulty, laps and opponent count given here are starting values:
// SetTrackSelect overwrites all four whenever the track is shown.
void MenuTrack::Fields(FieldVisitor& v) {
    v("name", name);
    v("trackLength", trackLength);
    v("sceneName", sceneName);
    v("image", image);
    v("raceType", raceType);
    v("aiDifficulty", aiDifficulty);
    v("laps", laps);
    v("aiCount", aiCount);
    v("price", price);
    v("unlocked", unlocked);
}

// An owned item yields an empty string, which blanks the price label instead of showing a price
// that no longer applies.
std::string MenuManager::PriceText(int32_t price, bool owned) {
    return owned ? std::string() : FormatN0(price) + " Cr";
}

// ---- life cycle -------------------------------------------------------------------------------

void MenuManager::OnCreate() {
    // The first manager created keeps the shared instance; a later one leaves it alone.
    if (!Inc) Inc = this;
    PlayerData::LoadCurrency();
    // The saved index may come from a list of another length, so it is checked against the present
    // one and falls back to 0. With an empty list it is 0 too, which is why users of the index
    // test for an empty list first.
    if (Prefs::HasKey("SelectedVehicle")) vehicleIndex = Prefs::GetInt("SelectedVehicle");
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) vehicleIndex = 0;
    // Settings, read before their change listeners are connected.
    if (Slider* slider = masterVolume.Get())
        slider->SetValueWithoutNotify(Prefs::HasKey("MasterVolume") ? Prefs::GetFloat("MasterVolume") : 1.0f);
    // Runs before the auto-acceleration and steering values below are read, so the settings labels
    // it refreshes are not final yet; OnStart refreshes them again.
    if (Prefs::HasKey("GraphicLevel")) SetGraphicsQuality(Prefs::GetInt("GraphicLevel"));
    if (Prefs::HasKey("PlayerName"))
        if (InputField* field = playerName.Get()) field->text = Prefs::GetString("PlayerName");
    // The flag is stored as the text "True" or "False", matching what ToggleAutoAccel writes. A
    // missing key means off.
    isAuto = Prefs::GetString("AutoAcceleration", "False") == "True";
    // Any stored text other than "Touch" becomes "Tilt", so steering_ holds one of exactly two
    // values from here on.
    steering_ = Prefs::GetString("MobileControlType", "Touch") == "Touch" ? "Touch" : "Tilt";
    // The difficulty last raced is offered again.
    const std::string level = Prefs::GetString("AiDifficulty");
    // Only "Easy" and "Hard" change the member. "Medium", "Custom" or no saved value leave its
    // initial level in place.
    if (level == "Easy") difficulty_ = AiDifficulty::Easy;
    if (level == "Hard") difficulty_ = AiDifficulty::Hard;
    // Puts the saved value, or the given default, on a slider without raising its change event, so
    // that loading does not write the setting back.
    auto fill = [](const Ref<Slider>& slider, const char* key, float missing) {
        if (Slider* s = slider.Get()) s->SetValueWithoutNotify(Prefs::HasKey(key) ? Prefs::GetFloat(key) : missing);
    };
    fill(musicVolume, game_settings::kMusicVolume, 1);
    fill(effectsVolume, game_settings::kEffectsVolume, 1);
    fill(steerSensitivity, game_settings::kSteerSensitivity, 1);
    fill(padDeadZone, game_settings::kPadDeadZone, game_settings::kDefaultDeadZone);
    // The three calls push the stored display, volume and control settings into the engine;
    // filling the sliders above changed only what they show.
    game_settings::ApplyDisplay();
    game_settings::ApplyVolumes();
    game_settings::ApplyControls(Engine::Current().Service<InputSystem>().Axes());
    // Brings the unlocked flags in both tables into line with the saved ownership before OnStart
    // first draws the vehicle page.
    CheckForUnlockedVehiclesAndTracks();
}

// Connects the listeners, draws the initial faces, hides the panels and then plays the loading
// panel away to reveal the main panel. The listeners come after OnCreate has filled the sliders,
// so they react to the player and not to loading.
void MenuManager::OnStart() {
    CycleVehicles();
    // The callbacks hold a Ref and test it before use, because they may run after this manager is
    // gone. Every delayed step in this class that touches the manager follows the same pattern.
    Ref<MenuManager> self(this);
    if (Slider* slider = masterVolume.Get())
        slider->onValueChanged.AddListener([self](float) { if (self) self->SetMasterVolFromSlider(); });
    if (InputField* field = playerName.Get())
        field->onEndEdit.AddListener([self](const std::string&) {
            if (self) self->SetPlayerNameFromInputField();
        });
    // Connects a slider to a setter given as a member pointer. The setters take no value and read
    // their own slider again, so the float from the event is dropped.
    auto listen = [self](const Ref<Slider>& slider, void (MenuManager::*set)()) {
        if (Slider* s = slider.Get())
            s->onValueChanged.AddListener([self, set](float) { if (self) (self.Get()->*set)(); });
    };
    listen(musicVolume, &MenuManager::SetMusicVolFromSlider);
    listen(effectsVolume, &MenuManager::SetEffectsVolFromSlider);
    listen(steerSensitivity, &MenuManager::SetSensitivityFromSlider);
    listen(padDeadZone, &MenuManager::SetDeadZoneFromSlider);
    // Remembers whether the showroom turns by itself at all. Turntable switches autoRotateVehicles
    // off during a drag and uses this copy to decide whether to switch it back on.
    _autoRotate = autoRotateVehicles;
    RefreshSettingsFaces();
    RefreshBindingFaces();
    // Uses the vehicle restored in OnCreate, so Drift is offered or hidden correctly before the
    // player opens the race type page.
    RefreshRaceTypes();
    ShowTrack();
    // The panels are hidden only after their contents were set up above. The main panel is not in
    // this list; it is switched on when the loading animation ends.
    for (GameObject* panel : {vehicleSelectPanel.Get(), raceTypeSelectPanel.Get(), trackSelectPanel.Get(),
                              settingsPanel.Get(), promptPanel.Get(), controlsPanel.Get()})
        SetActive(panel, false);
    SetActive(loadingPanel.Get(), true);
    Play(uiAnimLoadingPanel.Get(), false, [self] {
        if (!self) return;
        // Offline the ad networks were never started: no splash then.
        if (AdManager* ads = AdManager::Instance(); ads && ads->IsInitialized()) ads->ShowSplashAd();
        // The main panel is switched on before the loading panel goes off, so there is no moment
        // with neither. The state is set before UpdateUI because UpdateUI picks the intro to play
        // from it.
        SetActive(self->mainPanel.Get(), true);
        self->state = State::Main;
        self->UpdateUI();
        SetActive(self->loadingPanel.Get(), false);
    });
}

void MenuManager::OnFrame() {
    // While a binding is awaited the whole keyboard belongs to it. Escape then cancels the binding
    // in ListenForBinding and does not reach BackGame.
    if (rebinding_ >= 0) {
        ListenForBinding();
    } else if (Input::GetKeyDown(KeyCode::Escape)) {
        BackGame();
    }
    const float dt = Time::Delta();
    // Everything below indexes the vehicle list, so an empty one ends the frame here; the key
    // handling above still works.
    if (menuVehicles.empty()) return;
    const MenuVehicle& shown = menuVehicles[vehicleIndex];
    Turntable(dt);
    // The bars close a fraction of the remaining gap each frame, three times the frame time. At dt
    // 0.02 that is 0.06, so a bar at 0.5 heading for 1.0 moves to 0.53. The cap at 1 keeps a long
    // frame from overshooting the target.
    const float k = std::min(1.0f, dt * 3);
    auto ease = [k](const Ref<UiImage>& bar, float target) {
        if (UiImage* image = bar.Get()) image->fillAmount += (target - image->fillAmount) * k;
    };
    ease(speed, shown.speed);
    ease(accel, shown.acceleration);
    ease(handling, shown.handling);
    ease(braking, shown.braking);
}

// ---- panels -----------------------------------------------------------------------------------

void MenuManager::Play(PanelAnimator* animator, bool intro, Step then) {
    if (!animator) {
        if (then) then();
        return;
    }
    animator->PlayAnimation(intro ? AnimSetupType::Intro : AnimSetupType::Outro, std::move(then));
}

// Passes the step on to the ad helper. Callers put the rest of their transition into it, so
// whatever must happen whether or not an ad appears belongs in the step.
void MenuManager::Interstitial(Step then) { ShowInterstitialThen(*this, std::move(then)); }

// The qualifier is needed: inside the class the plain name finds this one-argument member and
// hides the free function of the same name.
void MenuManager::ShowBanner(bool show) { redline::ShowBanner(show, BannerType::NetworkABanner); }

// The prompt's buttons are shared by all questions, so the listeners of the previous one are
// removed first. Otherwise accepting an exit prompt could also carry out an earlier purchase.
void MenuManager::SetOnly(const Ref<Button>& button, Step action) {
    if (Button* b = button.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(action));
    }
}

void MenuManager::ButtonSFX() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySound("Button", true);
}

void MenuManager::UnlockSFX() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySound("Unlock", true);
}

// Does more than refresh texts: it also starts the intro animation of the current state's panel,
// and in the Loading state it starts the scene load. Set the state before calling it, and do not
// call it in Loading a second time.
void MenuManager::UpdateUI() {
    SetText(playerCurrency, FormatN0(PlayerData::currency));
    switch (state) {
        case State::Main: Play(uiAnimMainPanel.Get(), true); break;
        // The vehicle's lock, price and buttons are redrawn here on each call. The track page gets
        // no such refresh; SetTrackSelect and AcceptPrompt set its widgets themselves.
        case State::VehicleSelect: {
            Play(uiAnimVechileSelect.Get(), true);
            if (menuVehicles.empty()) break;
            const MenuVehicle& v = menuVehicles[vehicleIndex];
            SetText(vehicleName, v.name);
            SetText(vechilePrice, PriceText(v.price, v.unlocked));
            SetActive(vechileLocked.Get(), !v.unlocked);
            SetActive(selectVehicleButton, v.unlocked);
            SetActive(buyVehicleButton, !v.unlocked);
            break;
        }
        case State::RaceTypeSelect:
            Play(uiAnimRaceTypeSelect.Get(), true);
            SetText(raceTypeName, std::string(EnumName(typeRace_)));
            break;
        case State::TrackSelect: Play(uiAnimTrackSelect.Get(), true); break;
        case State::Settings: Play(uiAnimSetting.Get(), true); break;
        case State::Loading: {
            SetActive(loadingPanel.Get(), true);
            Ref<MenuManager> self(this);
            // Loading starts from the intro's step, so the loading panel gets its animation before
            // the scene load begins.
            Play(uiAnimLoadingPanel.Get(), true, [self] {
                if (self) self->StartRoutine(self->LoadScene());
            });
            break;
        }
    }
}

// Shows the usual order of a page change. The new panel is activated first so its animator can
// run, the old one plays its outro, and only then does the state change, the new intro start and
// the old panel go off. Switching the old panel off earlier would cut its outro short.
void MenuManager::VehicleSelect() {
    ButtonSFX();
    SetActive(vehicleSelectPanel.Get(), true);
    Ref<MenuManager> self(this);
    Interstitial([self] {
        if (!self) return;
        self->Play(self->uiAnimMainPanel.Get(), false, [self] {
            if (!self) return;
            self->state = State::VehicleSelect;
            self->UpdateUI();
            SetActive(self->mainPanel.Get(), false);
        });
    });
}

// Leaving without choosing drops the browsed vehicle and returns to the saved one. If the player
// looked at vehicle 3 while 1 is saved, the showroom goes back to 1.
void MenuManager::BackVechileSelect() {
    ButtonSFX();
    SetActive(mainPanel.Get(), true);
    Ref<MenuManager> self(this);
    Interstitial([self] {
        if (!self) return;
        self->Play(self->uiAnimVechileSelect.Get(), false, [self] {
            if (!self) return;
            self->state = State::Main;
            self->UpdateUI();
            // The browsed index is kept as the previous one so that CycleVehicles can take over
            // that model's rotation; it must be stored before vehicleIndex is overwritten.
            self->prevVehicleIndex = self->vehicleIndex;
            self->vehicleIndex = Prefs::GetInt("SelectedVehicle", 0);
            if (self->vehicleIndex < 0 || self->vehicleIndex >= static_cast<int>(self->menuVehicles.size()))
                self->vehicleIndex = 0;
            self->CycleVehicles();
            SetActive(self->vehicleSelectPanel.Get(), false);
        });
    });
}

void MenuManager::RaceTypeSelect() {
    ButtonSFX();
    // The vehicle may have changed since the page was last open, so whether Drift is offered is
    // worked out again before the panel appears.
    RefreshRaceTypes();
    SetActive(raceTypeSelectPanel.Get(), true);
    Ref<MenuManager> self(this);
    Interstitial([self] {
        if (!self) return;
        self->Play(self->uiAnimMainPanel.Get(), false, [self] {
            if (!self) return;
            self->state = State::RaceTypeSelect;
            self->UpdateUI();
            SetActive(self->mainPanel.Get(), false);
            // The banner waits until the main panel is gone. BackRaceTypeSelect and TrackSelect
            // take it down again as they leave the page.
            self->ShowBanner(true);
        });
    });
}

// Goes back without an interstitial, unlike the way in, and keeps typeRace_, so the chosen type is
// still there on the next visit.
void MenuManager::BackRaceTypeSelect() {
    ButtonSFX();
    ShowBanner(false);
    SetActive(mainPanel.Get(), true);
    Ref<MenuManager> self(this);
    Play(uiAnimRaceTypeSelect.Get(), false, [self] {
        if (!self) return;
        self->state = State::Main;
        self->UpdateUI();
        SetActive(self->raceTypeSelectPanel.Get(), false);
    });
}

void MenuManager::TrackSelect() {
    ButtonSFX();
    ShowBanner(false);
    SetActive(trackSelectPanel.Get(), true);
    Ref<MenuManager> self(this);
    Play(uiAnimRaceTypeSelect.Get(), false, [self] {
        if (!self) return;
        self->state = State::TrackSelect;
        // Selecting the same track again is deliberate work, not a no-op: it copies the race type
        // just chosen and the current difficulty into the track, and draws new laps and opponents.
        self->SetTrackSelect(self->trackIndex);
        self->UpdateUI();
        SetActive(self->raceTypeSelectPanel.Get(), false);
    });
}

// Leaves trackIndex alone, so going forward again returns to the same track, though SetTrackSelect
// then draws its laps and opponents anew.
void MenuManager::BackTrackSelect() {
    ButtonSFX();
    SetActive(raceTypeSelectPanel.Get(), true);
    Ref<MenuManager> self(this);
    Play(uiAnimTrackSelect.Get(), false, [self] {
        if (!self) return;
        self->state = State::RaceTypeSelect;
        self->UpdateUI();
        SetActive(self->trackSelectPanel.Get(), false);
    });
}

void MenuManager::Settings() {
    ButtonSFX();
    SetActive(settingsPanel.Get(), true);
    Ref<MenuManager> self(this);
    Interstitial([self] {
        if (!self) return;
        self->Play(self->uiAnimMainPanel.Get(), false, [self] {
            if (!self) return;
            // If the state is already Settings, the remembered state is restored instead. This
            // keeps previousState from being overwritten with Settings, which would leave
            // BackSetting nowhere to return to.
            if (self->state == State::Settings) {
                self->state = self->previousState;
            } else {
                self->previousState = self->state;
                self->state = State::Settings;
            }
            self->UpdateUI();
            SetActive(self->mainPanel.Get(), false);
        });
    });
}

void MenuManager::BackSetting() {
    ButtonSFX();
    SetActive(mainPanel.Get(), true);
    Ref<MenuManager> self(this);
    Play(uiAnimSetting.Get(), false, [self] {
        if (!self) return;
        // Returns to the state that Settings stored, so UpdateUI plays the intro belonging to that
        // state.
        self->state = self->previousState;
        self->UpdateUI();
        SetActive(self->settingsPanel.Get(), false);
    });
}

// ---- back key, prompt, exit -------------------------------------------------------------------

void MenuManager::BackGame() {
    GameObject* prompt = promptPanel.Get();
    // Escape asks to exit only from the main page and only while no prompt is up; on other pages
    // it does nothing here. Testing the prompt keeps a second press from rebuilding the question
    // and requesting another interstitial.
    if (state != State::Main || (prompt && prompt->ActiveSelf())) return;
    ButtonSFX();
    ExitGame();
}

void MenuManager::ExitGame() {
    SetOnly(accept, [] { Application::Quit(); });
    // Other prompts hide the cancel button when there is nothing to decline, so it has to be
    // switched on again here.
    SetActive(cancel, true);
    Ref<MenuManager> self(this);
    SetOnly(cancel, [self] { if (self) self->ClosePromptPanel(); });
    // The panel is filled and activated without its intro, because the step given to Interstitial
    // below plays it. The fourth argument is what holds the animation back.
    CreatePromptPanel("Exit This Game?", "Yes", "No", false);
    Interstitial([self] {
        if (self) self->Play(self->uiAnimPromptPanel.Get(), true);
    });
}

// Sets only the texts and shows the panel. The buttons keep whatever actions they last had, so
// callers wire them with SetOnly for each new question.
void MenuManager::CreatePromptPanel(const std::string& prompt, const std::string& txtAcceptButton,
                                    const std::string& txtCancelButton, bool autoStartAnimation) {
    SetText(promptText, prompt);
    SetText(acceptTxtButton, txtAcceptButton);
    SetText(cancelTxtButton, txtCancelButton);
    SetActive(promptPanel.Get(), true);
    if (autoStartAnimation) Play(uiAnimPromptPanel.Get(), true);
}

// The panel stays active until its outro ends, so BackGame still counts the prompt as open during
// that time.
void MenuManager::ClosePromptPanel() {
    ButtonSFX();
    Ref<MenuManager> self(this);
    Play(uiAnimPromptPanel.Get(), false, [self] {
        if (self) SetActive(self->promptPanel.Get(), false);
    });
}

void MenuManager::OpenLink(const std::string& link) { OpenWebPage(link); }

// ---- race start -------------------------------------------------------------------------------

void MenuManager::Play() {
    ButtonSFX();
    // The first track starts straight away, while any later index goes through the rewarded offer,
    // whose reward then starts the race by way of RewardTrack.
    if (trackIndex > 0) {
        PromtRewardTrack();
        return;
    }
    Ref<MenuManager> self(this);
    Play(uiAnimTrackSelect.Get(), false, [self] { if (self) self->StartRace(); });
}

// Both tables must hold something, since the vehicle and the track are looked up by index here and
// again in LoadScene. With either one empty the state stays as it was.
void MenuManager::StartRace() {
    if (menuVehicles.empty() || menuTracks.empty()) return;
    state = State::Loading;
    UpdateUI();
    MenuTrack& track = menuTracks[trackIndex];
    // A drift is scored on a car only.
    if (track.raceType == RaceType::Drift && !CarChosen()) track.raceType = RaceType::Circuit;
    // The race receives its setup through these keys. The vehicle is passed by its resource name,
    // not by its display name or index.
    Prefs::SetString("PlayerVehicle", menuVehicles[vehicleIndex].resourceName);
    Prefs::SetString("RaceType", std::string(EnumName(track.raceType)));
    // The middle level is spelled "Medium" in the saved data.
    const AiDifficulty level = track.aiDifficulty;
    Prefs::SetString("AiDifficulty", DifficultyText(level));
    Prefs::SetInt("Opponents", track.aiCount);
    Prefs::SetInt("Laps", track.laps);
}

// Runs as a routine that moves the loading bar once per frame. It ends when the load is done or
// has failed, and at once if no operation was returned.
Routine MenuManager::LoadScene() {
    async = Scenes().LoadSceneAsync(menuTracks[trackIndex].sceneName);
    while (async && !async->isDone && !async->failed) {
        if (UiImage* bar = loadingBar.Get()) bar->fillAmount = async->progress;
        co_await NextFrame();
    }
}

// ---- showroom and tracks ----------------------------------------------------------------------

void MenuManager::CycleVehicles() {
    if (menuVehicles.empty()) return;
    Transform* previous = menuVehicles[prevVehicleIndex].vehicle.Get();
    const Quaternion rotation = previous ? previous->Rotation() : Quaternion::Identity();
    for (size_t i = 0; i < menuVehicles.size(); ++i) {
        Transform* model = menuVehicles[i].vehicle.Get();
        if (static_cast<int>(i) == vehicleIndex) {
            if (model) {
                model->SetRotation(rotation);
                model->GetGameObject().SetActive(true);
            }
            if (MenuCamera* camera = menuCamera.Get()) {
                // A negative value means the distance has not been recorded yet. The camera's own
                // distance is taken once, on the first call, so later changes for cars cannot
                // replace it.
                if (bikeViewDistance_ < 0) bikeViewDistance_ = camera->distance;
                // What counts as a car is decided by the Car_Controller component on the model; a
                // missing model is treated as not a car and gets the other distance.
                const bool car = model && model->GetGameObject().GetComponent<Car_Controller>();
                camera->newDistance = car ? carViewDistance : bikeViewDistance_;
            }
            // Refreshes the name, price and lock when the vehicle page is open. It also replays
            // that page's intro, since UpdateUI starts the animation on each call.
            UpdateUI();
        } else if (model) {
            model->GetGameObject().SetActive(false);
        }
    }
}

void MenuManager::NextArrow() {
    ButtonSFX();
    // The state changes only when a page's outro has finished, so presses during a transition make
    // a sound but do not move the selection.
    if (state != State::VehicleSelect || menuVehicles.empty()) return;
    prevVehicleIndex = vehicleIndex;
    vehicleIndex = (vehicleIndex + 1) % static_cast<int>(menuVehicles.size());
    CycleVehicles();
}

void MenuManager::PreviousArrow() {
    ButtonSFX();
    if (state != State::VehicleSelect || menuVehicles.empty()) return;
    prevVehicleIndex = vehicleIndex;
    // Wraps by hand because subtracting from 0 would give -1: with five vehicles, stepping back
    // from 0 leads to 4.
    vehicleIndex = vehicleIndex == 0 ? static_cast<int>(menuVehicles.size()) - 1 : vehicleIndex - 1;
    CycleVehicles();
}

// Items marked unlocked in the table are first written to the saved data, then every flag is read
// back from it. Owned items and items free from the start thus end up treated alike, and reversing
// the two lines would lock the free ones.
void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    for (MenuVehicle& v : menuVehicles) {
        if (v.unlocked) PlayerData::Unlock(v.name + "Unlocked");
        v.unlocked = Owned(v.name);
    }
    for (MenuTrack& t : menuTracks) {
        if (t.unlocked) PlayerData::Unlock(t.name + "Unlocked");
        t.unlocked = Owned(t.name);
    }
}

void MenuManager::SetTrackSelect(int index) {
    // An index outside the table stands for a track that cannot be played. Both buttons go off and
    // trackIndex keeps its last valid value, so later lookups by it stay in range.
    if (index < 0 || index >= static_cast<int>(menuTracks.size())) {
        SetText(trackPrice, "Coming Soon");
        SetActive(trackLocked.Get(), true);
        SetActive(raceButton, false);
        SetActive(buyTrackButton, false);
        return;
    }
    trackIndex = index;
    MenuTrack& t = menuTracks[index];
    SetActive(raceButton, t.unlocked);
    SetActive(buyTrackButton, !t.unlocked);
    SetText(trackPrice, PriceText(t.price, t.unlocked));
    SetActive(trackLocked.Get(), !t.unlocked);
    // These values are written into the track itself and read by StartRace. They are set for
    // locked tracks too, so a track bought on this page is ready to race without being selected
    // again.
    t.raceType = typeRace_;
    t.laps = Random::Range(1, 5);
    t.aiCount = Random::Range(2, maxOpponents);
    // The player's choice (Medium until one is made).
    t.aiDifficulty = difficulty_;
    SetText(trackName, t.name);
}

// Sets only the two names. Unlike SetTrackSelect it draws no random values and leaves the price
// and buttons alone, which is enough for the hidden panels at startup.
void MenuManager::ShowTrack() {
    if (!menuTracks.empty()) SetText(trackName, menuTracks[trackIndex].name);
    SetText(raceTypeName, std::string(EnumName(typeRace_)));
}

void MenuManager::NextTrack() {
    ButtonSFX();
    // When a gallery is present it does the stepping and this method leaves trackIndex untouched;
    // the wrap below serves menus without one.
    if (Gallery* gallery = trackGallery.Get()) return gallery->Next();
    if (menuTracks.empty()) return;
    SetTrackSelect((trackIndex + 1) % static_cast<int>(menuTracks.size()));
}

void MenuManager::PreviousTrack() {
    ButtonSFX();
    if (Gallery* gallery = trackGallery.Get()) return gallery->Previous();
    if (menuTracks.empty()) return;
    const int n = static_cast<int>(menuTracks.size());
    // Adding the count before subtracting keeps the value from going negative: with four tracks,
    // stepping back from 0 gives (0 + 4 - 1) % 4 = 3.
    SetTrackSelect((trackIndex + n - 1) % n);
}

// Changes the menu's choice and its label only. The tracks learn of it when SetTrackSelect next
// runs.
void MenuManager::SetTypeRace(RaceType type) {
    typeRace_ = type;
    SetText(raceTypeName, std::string(EnumName(typeRace_)));
}

namespace {

/// Steps `from` through the race types offered; Drift only with a car.
RaceType StepRaceType(RaceType from, int step, bool car) {
    // Drift is last in the table, so leaving it out only takes a count one smaller: seven types
    // with a car, six without. The order of the table matters for this.
    const int n = static_cast<int>(std::size(kRaceTypes)) - (car ? 0 : 1);
    int at = 0;
    while (at < n && kRaceTypes[at] != from) ++at;
    // A type that is not offered, such as Drift without a car, is taken as the first entry, so a
    // step forward leads from it to LapKnockout.
    if (at == n) at = 0;
    // Adding the count keeps a backward step from going negative. From Circuit at 0, stepping back
    // gives 6, Drift, with a car and 5, Elimination, without one.
    return kRaceTypes[(at + step + n) % n];
}

}  // namespace

void MenuManager::NextRaceType() {
    ButtonSFX();
    if (Gallery* gallery = raceTypeGallery.Get()) return gallery->Next();
    SetTypeRace(StepRaceType(typeRace_, 1, CarChosen()));
}

void MenuManager::PreviousRaceType() {
    ButtonSFX();
    if (Gallery* gallery = raceTypeGallery.Get()) return gallery->Previous();
    SetTypeRace(StepRaceType(typeRace_, -1, CarChosen()));
}

// Checks the index itself and answers false for an empty list or a missing model, so callers need
// no test of their own.
bool MenuManager::CarChosen() const {
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) return false;
    const Transform* model = menuVehicles[vehicleIndex].vehicle.Get();
    return model && model->GetGameObject().GetComponent<Car_Controller>() != nullptr;
}

void MenuManager::RefreshRaceTypes() {
    const bool car = CarChosen();
    if (Gallery* gallery = raceTypeGallery.Get()) {
        // The type needs its namespace here because the member function of the same name hides it
        // inside the class. The argument true also brings in inactive items, without which a
        // hidden Drift entry could never be shown again.
        for (redline::RaceTypeSelect* item :
             gallery->GetGameObject().GetComponentsInChildren<redline::RaceTypeSelect>(true))
            if (item->raceType == RaceType::Drift) item->GetGameObject().SetActive(car);
        if (!car && typeRace_ == RaceType::Drift) {
            // The panel may be hidden (its items then do not count yet): find Circuit by hand.
            int index = 0;
            for (redline::RaceTypeSelect* item :
                 gallery->GetGameObject().GetComponentsInChildren<redline::RaceTypeSelect>(true)) {
                // Counts only items that are themselves switched on. Drift was switched off above,
                // so if it stands before Circuit in the gallery it does not shift the index; the
                // order of the two loops matters.
                if (!item->GetGameObject().ActiveSelf()) continue;
                if (item->raceType == RaceType::Circuit) break;
                ++index;
            }
            gallery->ScrollTo(index, true);
        }
    }
    // Sets the type here whether or not there is a gallery, so the menu never keeps Drift for a
    // vehicle that is not a car.
    if (!car && typeRace_ == RaceType::Drift) SetTypeRace(RaceType::Circuit);
}

void MenuManager::NextDifficulty() {
    ButtonSFX();
    // Goes from Easy to Medium to Hard and round again; any other level also leads to Easy.
    difficulty_ = difficulty_ == AiDifficulty::Easy     ? AiDifficulty::Meduim
                  : difficulty_ == AiDifficulty::Meduim ? AiDifficulty::Hard
                                                        : AiDifficulty::Easy;
    // The selected track already holds a copy of the level, so it is updated here as well. Other
    // tracks take the new level when they are selected.
    if (!menuTracks.empty()) menuTracks[trackIndex].aiDifficulty = difficulty_;
    RefreshSettingsFaces();
}

// ---- the showroom turntable -------------------------------------------------------------------

void MenuManager::Turntable(float dt) {
    Transform* model = menuVehicles[vehicleIndex].vehicle.Get();
    if (!model) return;
    if (autoRotateVehicles) model->Rotate(Vector3(0, rotateSpeed * dt * rotateDir, 0));
    if (!rotateVehicleByDrag) return;
    const bool touching = Input::TouchCount() > 0;
    const Vector2 pointer = touching ? Input::GetTouch(0).position : Input::MousePosition();
    if (Input::GetButtonDown("Fire1")) {
        Camera* camera = Camera::Main();
        RaycastHit hit;
        if (camera) {
            const Vector3 origin = camera->GetTransform().Position();
            // The ray runs from the camera through a point 10 units in front of it under the
            // pointer, and reaches 100 units. The 10 sets only the direction, not how far a hit
            // may lie.
            const Vector3 through = camera->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, 10));
            if (Physics::Raycast(origin, through - origin, hit, 100)) {
                Transform* hitObject = hit.collider ? &hit.collider->GetTransform() : hit.transform;
                // The collider may sit on a part of the vehicle, so children of the model count as
                // hits too.
                if (hitObject && (hitObject == model || hitObject->IsChildOf(*model))) {
                    autoRotateVehicles = false;
                    raycastTarget = true;
                } else {
                    // A hit on something else starts no drag, and brings the automatic turning
                    // back if the menu had it.
                    raycastTarget = false;
                    if (_autoRotate) autoRotateVehicles = true;
                }
            }
        }
    } else if (Input::GetButtonUp("Fire1")) {
        if (raycastTarget) {
            const int width = std::max(1, Screen::Width());
            // The half of the screen where the drag ends picks the direction of the automatic
            // turning. At width 1000, letting go at 300 gives 1 and at 700 gives -1; the width is
            // kept at 1 or more to avoid dividing by zero.
            rotateDir = pointer.x / static_cast<float>(width) < 0.5f ? 1.0f : -1.0f;
            if (_autoRotate) autoRotateVehicles = true;
        }
        raycastTarget = false;
    } else if (raycastTarget) {
        // A finger, or the mouse on a desktop, turns the model by its sideways movement.
        float moved = 0;
        if (touching) {
            const Touch first = Input::GetTouch(0);
            // Touches use the change reported by the input system, and only in the Moved phase, so
            // a finger held still does not turn the model.
            if (first.phase == TouchPhase::Moved) moved = first.deltaPosition.x;
        } else {
            moved = pointer.x - lastPointer_.x;
        }
        // The minus sign and the factor make 40 units of movement to the right a turn of -20 about
        // the vertical axis. It is not scaled by the frame time because the movement already
        // belongs to this frame.
        if (moved != 0) model->Rotate(Vector3(0, -0.5f * moved, 0));
    }
    // Stored at the end of the frame, including the one with the press, so the first dragged frame
    // measures from the press point and does not jump from an older position.
    lastPointer_ = pointer;
}

// ---- buying and rewarded offers ---------------------------------------------------------------

void MenuManager::Buy() {
    ButtonSFX();
    int32_t price = 0;
    bool vehicle = false;
    if (state == State::VehicleSelect && !menuVehicles.empty()) {
        price = menuVehicles[vehicleIndex].price;
        vehicle = true;
    } else if (state == State::TrackSelect && !menuTracks.empty()) {
        price = menuTracks[trackIndex].price;
    } else {
        return;
    }
    Ref<MenuManager> self(this);
    auto close = [self] { if (self) self->ClosePromptPanel(); };
    const char* what = vehicle ? "vehicle" : "track";
    // A balance equal to the price is enough: 2000 buys an item costing 2000 and leaves 0.
    if (PlayerData::currency >= price) {
        SetOnly(accept, [self] { if (self) self->AcceptPrompt(); });
        SetOnly(cancel, close);
        SetActive(cancel, true);
        CreatePromptPanel(std::string("Do you really want to purchase this ") + what + "?", "Accept",
                          "Cancel", true);
        return;
    }
    AdManager* ads = AdManager::Instance();
    if (ads && ads->RewardedAdReady()) {
        // The reward event is shared by all offers, so older handlers are removed first. Otherwise
        // an ad watched for money could also choose a vehicle or start a race left over from an
        // earlier offer.
        ads->AdEventRewarded.RemoveAll();
        ads->AdEventRewarded.Add(*this, [self] { if (self) self->RewardCoin(); });
        SetOnly(accept, [] { if (AdManager* a = AdManager::Instance()) a->ShowRewardedAd(); });
        SetOnly(cancel, close);
        SetActive(cancel, true);
        CreatePromptPanel(vehicle ? "You do not have enough currency to buy this vehicle, Watch Ads Get Free 1000 Currency?"
                                  : "You do not have enough currency to buy this track, Watch Ads Get Free 1000 Currency ? ",
                          "Yes", "No", true);
        return;
    }
    // There is nothing to accept or decline, so the accept button merely closes the prompt and
    // cancel is hidden. Later prompts with a choice switch cancel on again.
    SetOnly(accept, close);
    SetActive(cancel, false);
    CreatePromptPanel(std::string("You do not have enough currency to buy this ") + what, "Accept", "No", true);
}

// Does not check the balance again; it relies on Buy, which connects it only when the currency
// covers the price. The item is found by the current page and index, so neither may change while
// the prompt is open.
void MenuManager::AcceptPrompt() {
    ButtonSFX();
    if (state == State::TrackSelect && !menuTracks.empty()) {
        MenuTrack& t = menuTracks[trackIndex];
        PlayerData::DeductCurrency(t.price);
        t.unlocked = true;
        PlayerData::Unlock(t.name + "Unlocked");
        // UpdateUI does not touch the track page's price, lock or buttons, so they are set here.
        // The vehicle branch leaves its own to the UpdateUI call below.
        SetActive(raceButton, true);
        SetActive(buyTrackButton, false);
        SetText(trackPrice, "");
        SetActive(trackLocked.Get(), false);
    } else if (state == State::VehicleSelect && !menuVehicles.empty()) {
        MenuVehicle& v = menuVehicles[vehicleIndex];
        PlayerData::DeductCurrency(v.price);
        v.unlocked = true;
        PlayerData::Unlock(v.name + "Unlocked");
    }
    UnlockSFX();
    UpdateUI();
    ClosePromptPanel();
}

// Adds the reward but does not buy anything; the player has to press buy again. With 300 in hand
// and a price of 2500, one ad gives 1300, and Buy still reports too little.
void MenuManager::RewardCoin() {
    PlayerData::AddCurrency(1000);
    UnlockSFX();
    ClosePromptPanel();
    UpdateUI();
    Log::Info("Reward currency");
}

// Asks the question and ties the reward to the ad event. The accept button shows an ad if one is
// ready now, and otherwise leads to the message that none was found. The reward itself runs from
// the event, not from the button.
void MenuManager::OfferReward(const std::string& prompt, Step reward) {
    Ref<MenuManager> self(this);
    AdManager* ads = AdManager::Instance();
    if (ads) {
        ads->AdEventRewarded.RemoveAll();
        ads->AdEventRewarded.Add(*this, std::move(reward));
    }
    if (ads && ads->RewardedAdReady())
        SetOnly(accept, [] { if (AdManager* a = AdManager::Instance()) a->ShowRewardedAd(); });
    else
        SetOnly(accept, [self] { if (self) self->PromptAdsNotFound(); });
    SetActive(cancel, true);
    SetOnly(cancel, [self] { if (self) self->ClosePromptPanel(); });
    CreatePromptPanel(prompt, "Yes", "No", true);
}

// Saves nothing yet. The vehicle becomes the selected one only in VechileReward, so declining the
// offer and going back restores the earlier choice.
void MenuManager::ChooseVehicle() {
    ButtonSFX();
    Ref<MenuManager> self(this);
    OfferReward("Watch Ads To Use This Vechie?", [self] { if (self) self->VechileReward(); });
}

void MenuManager::PromtRewardTrack() {
    Ref<MenuManager> self(this);
    OfferReward("Watch Ads To Choose This Track?", [self] { if (self) self->RewardTrack(); });
}

// Saves the choice that BackVechileSelect and OnCreate read. The model on show is already the
// chosen one, so CycleVehicles is not needed on the way back to the main page.
void MenuManager::VechileReward() {
    Prefs::SetInt("SelectedVehicle", vehicleIndex);
    ClosePromptPanel();
    SetActive(mainPanel.Get(), true);
    Ref<MenuManager> self(this);
    Play(uiAnimVechileSelect.Get(), false, [self] {
        if (!self) return;
        self->state = State::Main;
        self->UpdateUI();
        SetActive(self->vehicleSelectPanel.Get(), false);
    });
}

// Continues as Play does for the first track: the track page plays its outro and StartRace
// follows.
void MenuManager::RewardTrack() {
    ClosePromptPanel();
    Ref<MenuManager> self(this);
    Play(uiAnimTrackSelect.Get(), false, [self] { if (self) self->StartRace(); });
}

// Reuses the open prompt for the message. Accept is rewired because it led here, and now only
// closes the panel.
void MenuManager::PromptAdsNotFound() {
    Ref<MenuManager> self(this);
    SetOnly(accept, [self] { if (self) self->ClosePromptPanel(); });
    SetActive(cancel, false);
    CreatePromptPanel("Reward Ad Not Found!, Please Try again Later!?", "Yes", "No", true);
    Interstitial([self] {
        if (self) self->Play(self->uiAnimPromptPanel.Get(), true);
    });
}

// ---- settings ---------------------------------------------------------------------------------

void MenuManager::SetMasterVolFromSlider() {
    // The value is saved before the sound manager is told, because SetVolume is given no value of
    // its own.
    if (Slider* slider = masterVolume.Get()) Prefs::SetFloat("MasterVolume", slider->Value());
    if (SoundManager* sound = SoundManager::instance.Get()) sound->SetVolume();
}

void MenuManager::SetPlayerNameFromInputField() {
    if (InputField* field = playerName.Get()) Prefs::SetString("PlayerName", field->text);
}

void MenuManager::SetGraphicsQuality(int level) {
    QualitySettings::SetQualityLevel(level, applyExpensiveGraphicChanges);
    // Saves the level read back from the engine rather than the one asked for, so the stored value
    // matches what is really in use.
    Prefs::SetInt("GraphicLevel", QualitySettings::GetQualityLevel());
    RefreshSettingsFaces();
}

void MenuManager::NextGraphicLevel() {
    ButtonSFX();
    const int n = static_cast<int>(QualitySettings::Levels().size());
    // Wraps to the first level after the last: with six levels, 5 leads to 0. The test also avoids
    // a remainder by zero when there are no levels.
    if (n > 0) SetGraphicsQuality((QualitySettings::GetQualityLevel() + 1) % n);
}

void MenuManager::ToggleTouchControl() {
    ButtonSFX();
    steering_ = "Touch";
    Prefs::SetString("MobileControlType", "Touch");
    RefreshSettingsFaces();
}

void MenuManager::ToggleTiltControl() {
    ButtonSFX();
    steering_ = "Tilt";
    Prefs::SetString("MobileControlType", "Tilt");
    RefreshSettingsFaces();
}

void MenuManager::ToggleAutoAccel() {
    ButtonSFX();
    isAuto = !isAuto;
    Prefs::SetString("AutoAcceleration", isAuto ? "True" : "False");
    RefreshSettingsFaces();
}

void MenuManager::ResetData() {
    ButtonSFX();
    PlayerData::ClearData();
    CheckForUnlockedVehiclesAndTracks();
    UpdateUI();
}

void MenuManager::ToggleFullScreen() {
    ButtonSFX();
    // A saved choice takes precedence over the window's present mode, which counts only until the
    // player first decides. RefreshSettingsFaces uses the same rule, so the label and the toggle
    // agree.
    const bool full = !(Prefs::HasKey(game_settings::kFullScreen) ? Prefs::GetInt(game_settings::kFullScreen) == 1
                                                                  : Screen::FullScreen());
    Prefs::SetInt(game_settings::kFullScreen, full ? 1 : 0);
    Screen::SetFullScreen(full);
    RefreshSettingsFaces();
}

void MenuManager::NextResolution() {
    ButtonSFX();
    const auto& sizes = game_settings::Resolutions();
    const std::string now = Prefs::GetString(game_settings::kResolution);
    size_t at = 0;
    while (at < sizes.size() && sizes[at] != now) ++at;
    // From a size not in the list (none chosen yet), the first step is the smallest.
    const std::string& next = sizes[at < sizes.size() ? (at + 1) % sizes.size() : 0];
    Prefs::SetString(game_settings::kResolution, next);
    // The text is saved in any case, but the screen changes only if it can be parsed into a width
    // and a height.
    if (auto size = game_settings::ParseResolution(next)) Screen::SetResolution(size->first, size->second);
    RefreshSettingsFaces();
}

void MenuManager::ToggleVSync() {
    ButtonSFX();
    // With nothing saved, VSync counts as on, so the first press turns it off. The label relies on
    // the same default of 1.
    const bool on = !(Prefs::GetInt(game_settings::kVSync, 1) == 1);
    Prefs::SetInt(game_settings::kVSync, on ? 1 : 0);
    Screen::SetVSync(on);
    RefreshSettingsFaces();
}

// Saves first and then applies, since ApplyVolumes takes no arguments and must find the new value
// in place. The effects slider works the same way.
void MenuManager::SetMusicVolFromSlider() {
    if (Slider* slider = musicVolume.Get()) Prefs::SetFloat(game_settings::kMusicVolume, slider->Value());
    game_settings::ApplyVolumes();
}

void MenuManager::SetEffectsVolFromSlider() {
    if (Slider* slider = effectsVolume.Get()) Prefs::SetFloat(game_settings::kEffectsVolume, slider->Value());
    game_settings::ApplyVolumes();
}

// The value is limited before saving, so a slider with a wider range in the scene cannot store a
// sensitivity outside the allowed bounds. The input axes are updated at once.
void MenuManager::SetSensitivityFromSlider() {
    if (Slider* slider = steerSensitivity.Get())
        Prefs::SetFloat(game_settings::kSteerSensitivity,
                        std::clamp(slider->Value(), game_settings::kMinSensitivity, game_settings::kMaxSensitivity));
    game_settings::ApplyControls(Engine::Current().Service<InputSystem>().Axes());
}

// Follows the same path as the sensitivity, with the dead zone's own limits.
void MenuManager::SetDeadZoneFromSlider() {
    if (Slider* slider = padDeadZone.Get())
        Prefs::SetFloat(game_settings::kPadDeadZone,
                        std::clamp(slider->Value(), game_settings::kMinDeadZone, game_settings::kMaxDeadZone));
    game_settings::ApplyControls(Engine::Current().Service<InputSystem>().Axes());
}

void MenuManager::Controls() {
    ButtonSFX();
    // The controls panel opens over the settings page and the state stays Settings. Escape
    // therefore does not bring up the exit prompt here.
    if (state != State::Settings) return;
    SetActive(controlsPanel.Get(), true);
    RefreshBindingFaces();
    Play(uiAnimControls.Get(), true);
}

void MenuManager::BackControls() {
    ButtonSFX();
    // Leaving the page also abandons a binding still being awaited and gives the panel its
    // navigation keys back. Without this, OnFrame would go on listening behind a closed panel.
    rebinding_ = -1;
    if (GameObject* panel = controlsPanel.Get())
        if (FocusGroup* focus = panel->GetComponent<FocusGroup>()) focus->keysPaused = false;
    RefreshBindingFaces();
    Ref<MenuManager> self(this);
    Play(uiAnimControls.Get(), false, [self] {
        if (self) SetActive(self->controlsPanel.Get(), false);
    });
}

void MenuManager::Rebind(const std::string& name) {
    ButtonSFX();
    const auto& bindings = game_settings::Bindings();
    // Cleared before the search, so a name that matches no binding ends with nothing being
    // awaited.
    rebinding_ = -1;
    for (size_t i = 0; i < bindings.size(); ++i)
        if (name == bindings[i].name) rebinding_ = static_cast<int>(i);
    if (rebinding_ < 0) return;
    rebindFrame_ = Time::FrameCount();
    // The panel's own keys (arrows, confirm, back) must reach the binding, not move the focus.
    if (GameObject* panel = controlsPanel.Get())
        if (FocusGroup* focus = panel->GetComponent<FocusGroup>()) focus->keysPaused = true;
    RefreshBindingFaces();
}

// Polls once per frame while a binding is awaited. Escape gives up without changing anything, and
// the first pressed key that Bind accepts ends the wait.
void MenuManager::ListenForBinding() {
    // A request made in frame 500 is first listened to in frame 501; otherwise the confirming key
    // would be bound to itself.
    if (Time::FrameCount() <= rebindFrame_) return;  // the press that asked for it
    const game_settings::Binding& binding = game_settings::Bindings()[static_cast<size_t>(rebinding_)];
    bool done = Input::GetKeyDown(KeyCode::Escape);
    // Escape has already set done, so the loop is skipped and Escape cannot be bound. Key value 0
    // is left out too. If Bind refuses a key the search goes on, and with no other match the wait
    // continues next frame.
    for (int k = 1; !done && k < kKeyCodeCount; ++k) {
        const KeyCode key = static_cast<KeyCode>(k);
        if (Input::GetKeyDown(key) && game_settings::Bind(binding, key)) {
            game_settings::ApplyControls(Engine::Current().Service<InputSystem>().Axes());
            UnlockSFX();
            done = true;
        }
    }
    if (!done) return;
    rebinding_ = -1;
    if (GameObject* panel = controlsPanel.Get())
        if (FocusGroup* focus = panel->GetComponent<FocusGroup>()) focus->keysPaused = false;
    RefreshBindingFaces();
}

void MenuManager::ResetControls() {
    ButtonSFX();
    game_settings::ResetBindings();
    Prefs::SetFloat(game_settings::kSteerSensitivity, 1);
    Prefs::SetFloat(game_settings::kPadDeadZone, game_settings::kDefaultDeadZone);
    // The sliders are moved without their events because the values were saved just above, and the
    // single ApplyControls call below puts everything into effect together.
    if (Slider* s = steerSensitivity.Get()) s->SetValueWithoutNotify(1);
    if (Slider* s = padDeadZone.Get()) s->SetValueWithoutNotify(game_settings::kDefaultDeadZone);
    game_settings::ApplyControls(Engine::Current().Service<InputSystem>().Axes());
    RefreshBindingFaces();
}

void MenuManager::RefreshBindingFaces() {
    const auto& bindings = game_settings::Bindings();
    // Labels and bindings are matched by position, so the labels in the scene must follow the
    // order of Bindings(). The loop stops at the shorter list, and spare entries on either side
    // are left alone.
    for (size_t i = 0; i < bindings.size() && i < bindingLabels.size(); ++i)
        SetText(bindingLabels[i], static_cast<int>(i) == rebinding_
                                      ? (bindings[i].pad ? "Press a pad button..." : "Press a key...")
                                      : KeyText(game_settings::BoundKey(bindings[i])));
}

namespace {

void ShowFace(const Ref<UiImage>& image, const std::vector<std::shared_ptr<Texture>>& faces, bool on,
              Color onColor, Color offColor) {
    UiImage* img = image.Get();
    if (!img) return;
    // Entry 0 is the off picture and entry 1 the on picture. With fewer than two entries, or an
    // empty one, the image keeps its sprite and only the tint below shows the state.
    if (faces.size() >= 2 && faces[on ? 1 : 0]) img->sprite = faces[on ? 1 : 0];
    img->color = on ? onColor : offColor;
}

}  // namespace

// Redraws all settings labels from the members, the saved values and the engine. Each setting that
// appears here calls it after a change, so a new one should do likewise.
void MenuManager::RefreshSettingsFaces() {
    ShowFace(imgBtnAutoAccel, spriteAutoAccel, isAuto, faceOnColor, faceOffColor);
    ShowFace(imgTouchSteer, spriteBtnTouch, steering_ == "Touch", faceOnColor, faceOffColor);
    // Tilt is tested as not Touch, so exactly one of the two steering buttons is lit.
    ShowFace(imgBtnTiltSteer, spriteBtnTilt, steering_ != "Touch", faceOnColor, faceOffColor);
    SetText(difficultyLabel, std::string("Difficulty: ") + DifficultyText(difficulty_));
    const bool full = Prefs::HasKey(game_settings::kFullScreen) ? Prefs::GetInt(game_settings::kFullScreen) == 1
                                                                : Screen::FullScreen();
    SetText(windowModeLabel, full ? "Full screen" : "Window");
    // Until a size has been chosen, the label shows the screen's actual size, for example
    // "1280x720".
    SetText(resolutionLabel, Prefs::HasKey(game_settings::kResolution)
                                 ? Prefs::GetString(game_settings::kResolution)
                                 : std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()));
    SetText(vsyncLabel, std::string("VSync: ") + OnOff(Prefs::GetInt(game_settings::kVSync, 1) == 1));
    SetText(autoAccelLabel, isAuto ? "Auto Accel: On" : "Auto Accel: Off");
    SetText(steeringLabel, "Steering: " + steering_);
    const auto& levels = QualitySettings::Levels();
    const int level = QualitySettings::GetQualityLevel();
    // A level outside the list leaves the label as it was instead of reading past the end.
    if (level >= 0 && level < static_cast<int>(levels.size()))
        SetText(graphicLevelLabel, "Graphics: " + levels[level].name);
}

// Visits the base class first and then the menu's own members. The keys are independent of the
// member names, as "TypeRace" for typeRace_ shows, and spellings such as "vechilePrice" must stay
// as they are to match existing data. Working members such as trackIndex, steering_ and rebinding_
// are not visited.
void MenuManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("TypeRace", typeRace_);
    v("state", state);
    v("menuVehicles", menuVehicles);
    v("menuTracks", menuTracks);
    v("mainPanel", mainPanel);
    v("vehicleSelectPanel", vehicleSelectPanel);
    v("raceTypeSelectPanel", raceTypeSelectPanel);
    v("trackSelectPanel", trackSelectPanel);
    v("settingsPanel", settingsPanel);
    v("promptPanel", promptPanel);
    v("loadingPanel", loadingPanel);
    v("playerCurrency", playerCurrency);
    v("uiAnimMainPanel", uiAnimMainPanel);
    v("uiAnimVechileSelect", uiAnimVechileSelect);
    v("vehicleName", vehicleName);
    v("selectVehicleButton", selectVehicleButton);
    v("buyVehicleButton", buyVehicleButton);
    v("speed", speed);
    v("accel", accel);
    v("handling", handling);
    v("braking", braking);
    v("vechilePrice", vechilePrice);
    v("vechileLocked", vechileLocked);
    v("uiAnimRaceTypeSelect", uiAnimRaceTypeSelect);
    v("uiAnimTrackSelect", uiAnimTrackSelect);
    v("raceButton", raceButton);
    v("buyTrackButton", buyTrackButton);
    v("trackPrice", trackPrice);
    v("trackLocked", trackLocked);
    v("raceTypeName", raceTypeName);
    v("trackName", trackName);
    v("raceTypeGallery", raceTypeGallery);
    v("trackGallery", trackGallery);
    v("difficultyLabel", difficultyLabel);
    v("uiAnimSetting", uiAnimSetting);
    v("playerName", playerName);
    v("masterVolume", masterVolume);
    v("autoAccelLabel", autoAccelLabel);
    v("steeringLabel", steeringLabel);
    v("imgBtnAutoAccel", imgBtnAutoAccel);
    v("imgBtnTiltSteer", imgBtnTiltSteer);
    v("imgTouchSteer", imgTouchSteer);
    v("spriteAutoAccel", spriteAutoAccel);
    v("spriteBtnTilt", spriteBtnTilt);
    v("spriteBtnTouch", spriteBtnTouch);
    v("faceOnColor", faceOnColor);
    v("faceOffColor", faceOffColor);
    v("graphicLevelLabel", graphicLevelLabel);
    v("applyExpensiveGraphicChanges", applyExpensiveGraphicChanges);
    v("musicVolume", musicVolume);
    v("effectsVolume", effectsVolume);
    v("steerSensitivity", steerSensitivity);
    v("padDeadZone", padDeadZone);
    v("windowModeLabel", windowModeLabel);
    v("resolutionLabel", resolutionLabel);
    v("vsyncLabel", vsyncLabel);
    v("controlsPanel", controlsPanel);
    v("uiAnimControls", uiAnimControls);
    v("bindingLabels", bindingLabels);
    v("uiAnimPromptPanel", uiAnimPromptPanel);
    v("promptText", promptText);
    v("accept", accept);
    v("cancel", cancel);
    v("acceptTxtButton", acceptTxtButton);
    v("cancelTxtButton", cancelTxtButton);
    v("uiAnimLoadingPanel", uiAnimLoadingPanel);
    v("loadingBar", loadingBar);
    v("autoRotateVehicles", autoRotateVehicles);
    v("rotateVehicleByDrag", rotateVehicleByDrag);
    v("menuCamera", menuCamera);
    v("carViewDistance", carViewDistance);
    v("rotateSpeed", rotateSpeed);
    v("maxOpponents", maxOpponents);
}

}  // namespace redline
