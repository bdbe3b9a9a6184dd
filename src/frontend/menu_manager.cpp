// The menu's state machine, navigation, prompts and the hand-over to a race.

#include "frontend/menu_manager.h"

#include "ads/ad_manager.h"
#include "camera_audio/sound_manager.h"
#include "frontend/loading.h"
#include "frontend/player_data.h"
#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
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

namespace {

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

template <class C>
void SetActive(const Ref<C>& component, bool active) {
    if (C* c = component.Get()) c->GetGameObject().SetActive(active);
}

bool Owned(const std::string& name) { return Prefs::GetInt(name + "Unlocked") == 1; }

// The race types a motorbike scores: Drift needs a car.
constexpr RaceType kBikeRaceTypes[] = {RaceType::Circuit,     RaceType::LapKnockout,
                                       RaceType::TimeTrial,   RaceType::SpeedTrap,
                                       RaceType::Checkpoints, RaceType::Elimination};

}  // namespace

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

void MenuTrack::Fields(FieldVisitor& v) {
    v("name", name);
    v("trackLength", trackLength);
    v("sceneName", sceneName);
    v("raceType", raceType);
    v("aiDifficulty", aiDifficulty);
    v("laps", laps);
    v("aiCount", aiCount);
    v("price", price);
    v("unlocked", unlocked);
}

std::string MenuManager::PriceText(int32_t price, bool owned) {
    return owned ? std::string() : FormatN0(price) + " Cr";
}

// ---- life cycle -------------------------------------------------------------------------------

void MenuManager::OnCreate() {
    if (!Inc) Inc = this;
    PlayerData::LoadCurrency();
    if (Prefs::HasKey("SelectedVehicle")) vehicleIndex = Prefs::GetInt("SelectedVehicle");
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(menuVehicles.size())) vehicleIndex = 0;
    // Settings, read before their change listeners are connected.
    if (Slider* slider = masterVolume.Get())
        slider->SetValueWithoutNotify(Prefs::HasKey("MasterVolume") ? Prefs::GetFloat("MasterVolume") : 1.0f);
    if (Prefs::HasKey("GraphicLevel")) SetGraphicsQuality(Prefs::GetInt("GraphicLevel"));
    if (Prefs::HasKey("PlayerName"))
        if (InputField* field = playerName.Get()) field->text = Prefs::GetString("PlayerName");
    isAuto = Prefs::GetString("AutoAcceleration", "False") == "True";
    steering_ = Prefs::GetString("MobileControlType", "Touch") == "Touch" ? "Touch" : "Tilt";
    CheckForUnlockedVehiclesAndTracks();
}

void MenuManager::OnStart() {
    CycleVehicles();
    Ref<MenuManager> self(this);
    if (Slider* slider = masterVolume.Get())
        slider->onValueChanged.AddListener([self](float) { if (self) self->SetMasterVolFromSlider(); });
    if (InputField* field = playerName.Get())
        field->onEndEdit.AddListener([self](const std::string&) {
            if (self) self->SetPlayerNameFromInputField();
        });
    RefreshSettingsFaces();
    ShowTrack();
    for (GameObject* panel : {vehicleSelectPanel.Get(), raceTypeSelectPanel.Get(), trackSelectPanel.Get(),
                              settingsPanel.Get(), promptPanel.Get()})
        SetActive(panel, false);
    SetActive(loadingPanel.Get(), true);
    Play(uiAnimLoadingPanel.Get(), false, [self] {
        if (!self) return;
        // Offline the ad networks were never started: no splash then.
        if (AdManager* ads = AdManager::Instance(); ads && ads->IsInitialized()) ads->ShowSplashAd();
        SetActive(self->mainPanel.Get(), true);
        self->state = State::Main;
        self->UpdateUI();
        SetActive(self->loadingPanel.Get(), false);
    });
}

void MenuManager::OnFrame() {
    if (Input::GetKeyDown(KeyCode::Escape)) BackGame();
    const float dt = Time::Delta();
    if (menuVehicles.empty()) return;
    const MenuVehicle& shown = menuVehicles[vehicleIndex];
    if (autoRotateVehicles)
        if (Transform* model = shown.vehicle.Get()) model->Rotate(Vector3(0, rotateSpeed * dt * rotateDir, 0));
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

void MenuManager::Interstitial(Step then) { ShowInterstitialThen(*this, std::move(then)); }

void MenuManager::ShowBanner(bool show) { redline::ShowBanner(show, BannerType::NetworkABanner); }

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

void MenuManager::UpdateUI() {
    SetText(playerCurrency, FormatN0(PlayerData::currency));
    switch (state) {
        case State::Main: Play(uiAnimMainPanel.Get(), true); break;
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
            Play(uiAnimLoadingPanel.Get(), true, [self] {
                if (self) self->StartRoutine(self->LoadScene());
            });
            break;
        }
    }
}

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
    SetActive(raceTypeSelectPanel.Get(), true);
    Ref<MenuManager> self(this);
    Interstitial([self] {
        if (!self) return;
        self->Play(self->uiAnimMainPanel.Get(), false, [self] {
            if (!self) return;
            self->state = State::RaceTypeSelect;
            self->UpdateUI();
            SetActive(self->mainPanel.Get(), false);
            self->ShowBanner(true);
        });
    });
}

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
        self->SetTrackSelect(self->trackIndex);
        self->UpdateUI();
        SetActive(self->raceTypeSelectPanel.Get(), false);
    });
}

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
        self->state = self->previousState;
        self->UpdateUI();
        SetActive(self->settingsPanel.Get(), false);
    });
}

// ---- back key, prompt, exit -------------------------------------------------------------------

void MenuManager::BackGame() {
    GameObject* prompt = promptPanel.Get();
    if (state != State::Main || (prompt && prompt->ActiveSelf())) return;
    ButtonSFX();
    ExitGame();
}

void MenuManager::ExitGame() {
    SetOnly(accept, [] { Application::Quit(); });
    SetActive(cancel, true);
    Ref<MenuManager> self(this);
    SetOnly(cancel, [self] { if (self) self->ClosePromptPanel(); });
    CreatePromptPanel("Exit This Game?", "Yes", "No", false);
    Interstitial([self] {
        if (self) self->Play(self->uiAnimPromptPanel.Get(), true);
    });
}

void MenuManager::CreatePromptPanel(const std::string& prompt, const std::string& txtAcceptButton,
                                    const std::string& txtCancelButton, bool autoStartAnimation) {
    SetText(promptText, prompt);
    SetText(acceptTxtButton, txtAcceptButton);
    SetText(cancelTxtButton, txtCancelButton);
    SetActive(promptPanel.Get(), true);
    if (autoStartAnimation) Play(uiAnimPromptPanel.Get(), true);
}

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
    if (trackIndex > 0) {
        PromtRewardTrack();
        return;
    }
    Ref<MenuManager> self(this);
    Play(uiAnimTrackSelect.Get(), false, [self] { if (self) self->StartRace(); });
}

void MenuManager::StartRace() {
    if (menuVehicles.empty() || menuTracks.empty()) return;
    state = State::Loading;
    UpdateUI();
    const MenuTrack& track = menuTracks[trackIndex];
    Prefs::SetString("PlayerVehicle", menuVehicles[vehicleIndex].resourceName);
    Prefs::SetString("RaceType", std::string(EnumName(track.raceType)));
    // The middle level is spelled "Medium" in the saved data.
    const AiDifficulty level = track.aiDifficulty;
    Prefs::SetString("AiDifficulty", level == AiDifficulty::Easy    ? "Easy"
                                     : level == AiDifficulty::Meduim ? "Medium"
                                     : level == AiDifficulty::Hard   ? "Hard"
                                                                     : "Custom");
    Prefs::SetInt("Opponents", track.aiCount);
    Prefs::SetInt("Laps", track.laps);
}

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
            UpdateUI();
        } else if (model) {
            model->GetGameObject().SetActive(false);
        }
    }
}

void MenuManager::NextArrow() {
    ButtonSFX();
    if (state != State::VehicleSelect || menuVehicles.empty()) return;
    prevVehicleIndex = vehicleIndex;
    vehicleIndex = (vehicleIndex + 1) % static_cast<int>(menuVehicles.size());
    CycleVehicles();
}

void MenuManager::PreviousArrow() {
    ButtonSFX();
    if (state != State::VehicleSelect || menuVehicles.empty()) return;
    prevVehicleIndex = vehicleIndex;
    vehicleIndex = vehicleIndex == 0 ? static_cast<int>(menuVehicles.size()) - 1 : vehicleIndex - 1;
    CycleVehicles();
}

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
    t.raceType = typeRace_;
    t.laps = Random::Range(1, 5);
    t.aiCount = Random::Range(2, maxOpponents);
    t.aiDifficulty = AiDifficulty::Meduim;
    SetText(trackName, t.name);
}

void MenuManager::ShowTrack() {
    if (!menuTracks.empty()) SetText(trackName, menuTracks[trackIndex].name);
    SetText(raceTypeName, std::string(EnumName(typeRace_)));
}

void MenuManager::NextTrack() {
    ButtonSFX();
    if (menuTracks.empty()) return;
    SetTrackSelect((trackIndex + 1) % static_cast<int>(menuTracks.size()));
}

void MenuManager::PreviousTrack() {
    ButtonSFX();
    if (menuTracks.empty()) return;
    const int n = static_cast<int>(menuTracks.size());
    SetTrackSelect((trackIndex + n - 1) % n);
}

void MenuManager::NextRaceType() {
    ButtonSFX();
    const int n = static_cast<int>(std::size(kBikeRaceTypes));
    int at = 0;
    while (at < n && kBikeRaceTypes[at] != typeRace_) ++at;
    typeRace_ = kBikeRaceTypes[(at + 1) % n];
    ShowTrack();
}

void MenuManager::PreviousRaceType() {
    ButtonSFX();
    const int n = static_cast<int>(std::size(kBikeRaceTypes));
    int at = 0;
    while (at < n && kBikeRaceTypes[at] != typeRace_) ++at;
    typeRace_ = kBikeRaceTypes[(at + n - 1) % n];
    ShowTrack();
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
    SetOnly(accept, close);
    SetActive(cancel, false);
    CreatePromptPanel(std::string("You do not have enough currency to buy this ") + what, "Accept", "No", true);
}

void MenuManager::AcceptPrompt() {
    ButtonSFX();
    if (state == State::TrackSelect && !menuTracks.empty()) {
        MenuTrack& t = menuTracks[trackIndex];
        PlayerData::DeductCurrency(t.price);
        t.unlocked = true;
        PlayerData::Unlock(t.name + "Unlocked");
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

void MenuManager::RewardCoin() {
    PlayerData::AddCurrency(1000);
    UnlockSFX();
    ClosePromptPanel();
    UpdateUI();
    Log::Info("Reward currency");
}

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

void MenuManager::ChooseVehicle() {
    ButtonSFX();
    Ref<MenuManager> self(this);
    OfferReward("Watch Ads To Use This Vechie?", [self] { if (self) self->VechileReward(); });
}

void MenuManager::PromtRewardTrack() {
    Ref<MenuManager> self(this);
    OfferReward("Watch Ads To Choose This Track?", [self] { if (self) self->RewardTrack(); });
}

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

void MenuManager::RewardTrack() {
    ClosePromptPanel();
    Ref<MenuManager> self(this);
    Play(uiAnimTrackSelect.Get(), false, [self] { if (self) self->StartRace(); });
}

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
    if (Slider* slider = masterVolume.Get()) Prefs::SetFloat("MasterVolume", slider->Value());
    if (SoundManager* sound = SoundManager::instance.Get()) sound->SetVolume();
}

void MenuManager::SetPlayerNameFromInputField() {
    if (InputField* field = playerName.Get()) Prefs::SetString("PlayerName", field->text);
}

void MenuManager::SetGraphicsQuality(int level) {
    QualitySettings::SetQualityLevel(level, applyExpensiveGraphicChanges);
    Prefs::SetInt("GraphicLevel", QualitySettings::GetQualityLevel());
    RefreshSettingsFaces();
}

void MenuManager::NextGraphicLevel() {
    ButtonSFX();
    const int n = static_cast<int>(QualitySettings::Levels().size());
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

void MenuManager::RefreshSettingsFaces() {
    SetText(autoAccelLabel, isAuto ? "Auto Accel: On" : "Auto Accel: Off");
    SetText(steeringLabel, "Steering: " + steering_);
    const auto& levels = QualitySettings::Levels();
    const int level = QualitySettings::GetQualityLevel();
    if (level >= 0 && level < static_cast<int>(levels.size()))
        SetText(graphicLevelLabel, "Graphics: " + levels[level].name);
}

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
    v("uiAnimSetting", uiAnimSetting);
    v("playerName", playerName);
    v("masterVolume", masterVolume);
    v("autoAccelLabel", autoAccelLabel);
    v("steeringLabel", steeringLabel);
    v("graphicLevelLabel", graphicLevelLabel);
    v("applyExpensiveGraphicChanges", applyExpensiveGraphicChanges);
    v("uiAnimPromptPanel", uiAnimPromptPanel);
    v("promptText", promptText);
    v("accept", accept);
    v("cancel", cancel);
    v("acceptTxtButton", acceptTxtButton);
    v("cancelTxtButton", cancelTxtButton);
    v("uiAnimLoadingPanel", uiAnimLoadingPanel);
    v("loadingBar", loadingBar);
    v("autoRotateVehicles", autoRotateVehicles);
    v("rotateSpeed", rotateSpeed);
    v("maxOpponents", maxOpponents);
}

}  // namespace redline
