/*
 * Keeps one of the scene's main cameras drawing and moves the single audio listener along with it.
 * On creation the three main cameras are gathered into one list, and each public switch hands its
 * camera to a shared routine that walks that list, so a camera has to be in it to be switched. The
 * minimap camera stays outside this and follows the race state every frame.
 */
#include "camera_audio/camera_manager.h"

#include <algorithm>

#include "camera_audio/player_camera.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "race/race_manager.h"

namespace redline {

void CameraManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("cameraList", cameraList);
    v("audioListener", audioListener);
    v("startingGridCamera", startingGridCamera);
    v("playerCamera", playerCamera);
    v("cinematicCamera", cinematicCamera);
    v("minimapCamera", minimapCamera);
}

void CameraManager::OnCreate() {
    instance = this;
    GameObject* listenerObject = CreateGameObject("AudioListener");
    AudioListener* listener = listenerObject->AddComponent<AudioListener>();
    audioListener = listener;
    // One pair of ears per scene: the cameras' own listeners go.
    for (AudioListener* other : FindAll<AudioListener>(true))
        if (other != listener) Destroy(other);
    // The list may already hold some of these cameras, so each is added just once; an empty
    // reference is skipped.
    for (const Ref<Camera>& camera : {startingGridCamera, playerCamera, cinematicCamera}) {
        if (!camera) continue;
        if (std::find(cameraList.begin(), cameraList.end(), camera) == cameraList.end())
            cameraList.push_back(camera);
    }
}

void CameraManager::OnFrame() {
    Camera* minimap = minimapCamera.Get();
    RaceManager* race = RaceManager::instance.Get();
    // Without a race manager the minimap camera keeps the state it has.
    if (minimap && race) minimap->SetEnabled(race->_raceState == RaceState::Racing);
}

// A null camera leaves the current view as it is. The camera must be in the list: for any other,
// the listed ones would all go dark and the listener would stay behind.
void CameraManager::Activate(Camera* camera) {
    if (!camera) return;
    for (const Ref<Camera>& entry : cameraList) {
        Camera* c = entry.Get();
        if (!c) continue;
        if (c == camera) {
            c->SetEnabled(true);
            SetAudioListerParent(c->GetTransform());
        } else {
            c->SetEnabled(false);
        }
    }
}

void CameraManager::ActivatePlayerCamera() {
    Activate(playerCamera.Get());
}
void CameraManager::ActivateCinematicCamera() {
    Activate(cinematicCamera.Get());
}
void CameraManager::ActivateStartingGridCamera() {
    Activate(startingGridCamera.Get());
}

void CameraManager::SwicthBetweenReplayCameras() {
    Camera* cinematic = cinematicCamera.Get();
    Camera* player = playerCamera.Get();
    // The cinematic camera is tested first, so the press that leaves it does not also step the
    // player camera's viewpoint. Later presses step through the viewpoints and do not lead back.
    if (cinematic && cinematic->Enabled()) {
        ActivatePlayerCamera();
    } else if (player && player->Enabled()) {
        if (auto* follow = player->GetGameObject().GetComponent<PlayerCamera>())
            follow->SwitchCameras();
    }
}

void CameraManager::SetAudioListerParent(Transform& parent) {
    AudioListener* listener = audioListener.Get();
    if (!listener) return;
    Transform& t = listener->GetTransform();
    t.SetParent(&parent, false);
    // Cleared after the new parent is set, because local values are measured from the parent.
    t.SetLocalPosition(Vector3::Zero());
    t.SetLocalRotation(Quaternion::Identity());
}

}  // namespace redline
