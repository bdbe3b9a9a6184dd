#pragma once
// Stand-ins for the race interface, the camera manager and the sound manager that write every
// call the race flow makes into one journal, with the game time of the call.

#include <string>
#include <vector>

#include "camera_audio/camera_manager.h"
#include "camera_audio/sound_manager.h"
#include "race_ui/race_ui.h"

namespace redline::test {

struct RaceCall {
    double time;       ///< game seconds (Time::Now) when the call was made
    std::string what;  ///< "SetCountDownText 3", "ShowRaceInfo Final Lap!", ...
};

/// The shared journal; RaceTest clears it for every test.
std::vector<RaceCall>& RaceCalls();
/// The texts of the calls whose description starts with `prefix`, with the prefix cut off.
std::vector<std::string> RaceCallTexts(const std::string& prefix);
/// The first call with exactly this description, or null.
const RaceCall* FindRaceCall(const std::string& what);

class RecordingRaceUI : public RaceUI {
    REDLINE_COMPONENT(RecordingRaceUI)

    void UpdateUIPanels() override;
    void RefreshInRaceStandings() override;
    void SetCountDownText(const std::string& value) override;
    void ShowRaceInfo(const std::string& info, float time, Color c) override;
    Routine RaceInfo(std::string info, float time, Color c) override;
    void DisableRacePanelChildren() override;
    void SetFinishedText(const std::string& word) override;
    void SetFailRace(const std::string& title, const std::string& reason) override;
    void SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                       const std::string& trackUnlock) override;
};

class RecordingCameraManager : public CameraManager {
    REDLINE_COMPONENT(RecordingCameraManager)

    void ActivatePlayerCamera() override;
    void ActivateCinematicCamera() override;
    void ActivateStartingGridCamera() override;
};

class RecordingSoundManager : public SoundManager {
    REDLINE_COMPONENT(RecordingSoundManager)

    void SetVolume() override;
    void StartMusic() override;

protected:
    /// Gives each default sound its own short silent clip, so the journal can tell them apart.
    void OnCreate() override;

public:
    void PlayDefaultSound(const std::shared_ptr<AudioClip>& clip) override;
};

}  // namespace redline::test
