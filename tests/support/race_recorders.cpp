/*
 * Turns calls on the race interface, cameras and sounds into text entries that tests can search.
 * The overrides pass a description to Note, which stamps it with the current game time and appends
 * it to one journal shared by the whole process. Most overrides stop there, so the base class
 * behaviour does not run; ShowRaceInfo, SetVolume and OnCreate also go on to the base class.
 */
#include "support/race_recorders.h"

#include "platform/core/time.h"
#include "platform/math/number_text.h"

namespace redline::test {
namespace {

void Note(std::string what) { RaceCalls().push_back({Time::Now(), std::move(what)}); }

}  // namespace

// Lives until the process ends, so entries of an earlier test stay until someone clears them.
std::vector<RaceCall>& RaceCalls() {
    static std::vector<RaceCall> calls;
    return calls;
}

// Matches at the start of the text only and keeps the order of the calls. With the prefix
// "SetCountDownText " the entry "SetCountDownText 3" gives "3".
std::vector<std::string> RaceCallTexts(const std::string& prefix) {
    std::vector<std::string> out;
    for (const RaceCall& c : RaceCalls())
        if (c.what.rfind(prefix, 0) == 0) out.push_back(c.what.substr(prefix.size()));
    return out;
}

// The pointer reaches into the journal's vector: a further recorded call or a clear can invalidate
// it, so read it before running more frames.
const RaceCall* FindRaceCall(const std::string& what) {
    for (const RaceCall& c : RaceCalls())
        if (c.what == what) return &c;
    return nullptr;
}

void RecordingRaceUI::UpdateUIPanels() { Note("UpdateUIPanels"); }
void RecordingRaceUI::RefreshInRaceStandings() { Note("RefreshInRaceStandings"); }
void RecordingRaceUI::SetCountDownText(const std::string& value) { Note("SetCountDownText " + value); }
void RecordingRaceUI::ShowRaceInfo(const std::string& info, float time, Color c) {
    Note("ShowRaceInfo " + info);
    RaceUI::ShowRaceInfo(info, time, c);
}
// Shows nothing but still waits for `time`, so a caller that waits for this routine keeps its
// timing.
Routine RecordingRaceUI::RaceInfo(std::string info, float time, Color c) {
    Note("RaceInfo " + info + " for " + FormatFloat(time) +
         (c == Color::White()   ? " white"
          : c == Color::Green() ? " green"
          : c == Color::Red()   ? " red"
                                : " coloured"));
    co_await WaitSeconds(time);
}
void RecordingRaceUI::DisableRacePanelChildren() { Note("DisableRacePanelChildren"); }
void RecordingRaceUI::SetFinishedText(const std::string& word) { Note("SetFinishedText " + word); }
void RecordingRaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    Note("SetFailRace " + title + " / " + reason);
}
void RecordingRaceUI::SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                                    const std::string& trackUnlock) {
    Note("SetRewardText " + currency + " / " + vehicleUnlock + " / " + trackUnlock);
}

void RecordingCameraManager::ActivatePlayerCamera() { Note("ActivatePlayerCamera"); }
void RecordingCameraManager::ActivateCinematicCamera() { Note("ActivateCinematicCamera"); }
void RecordingCameraManager::ActivateStartingGridCamera() { Note("ActivateStartingGridCamera"); }

// Each sound needs a clip object of its own, because PlayDefaultSound tells them apart by pointer.
// They are assigned before the base class's OnCreate runs.
void RecordingSoundManager::OnCreate() {
    const float silence[8] = {};
    auto clip = [&](const char* name) { return AudioClip::Create(name, silence, 1, 8000); };
    defaultSounds.countdownSound = clip("countdown");
    defaultSounds.startRaceSound = clip("start");
    defaultSounds.checkpointSound = clip("checkpoint");
    defaultSounds.speedTrapSound = clip("speedtrap");
    SoundManager::OnCreate();
}

void RecordingSoundManager::SetVolume() {
    Note("SetVolume");
    SoundManager::SetVolume();
}
void RecordingSoundManager::StartMusic() { Note("StartMusic"); }
// A null clip equals any default sound that is unset, so the chosen name is dropped for "none"
// when there is no clip.
void RecordingSoundManager::PlayDefaultSound(const std::shared_ptr<AudioClip>& clip) {
    const char* name = clip == defaultSounds.countdownSound   ? "countdown"
                       : clip == defaultSounds.startRaceSound ? "start"
                       : clip == defaultSounds.checkpointSound ? "checkpoint"
                       : clip == defaultSounds.speedTrapSound  ? "speedtrap"
                                                               : "other";
    Note(std::string("PlayDefaultSound ") + (clip ? name : "none"));
}

}  // namespace redline::test
