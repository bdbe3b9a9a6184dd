/*
 * Turns a message request into a routine on this component that ends after `time` seconds.
 */
#include "race_ui/race_ui.h"

namespace redline {

void RaceUI::SetCountDownText(const std::string&) {}

void RaceUI::ShowRaceInfo(const std::string& info, float time, Color c) {
    StartRoutine(RaceInfo(info, time, c));
}

// The text is taken by value because the routine outlives the caller's string.
Routine RaceUI::RaceInfo(std::string, float time, Color) {
    co_await WaitSeconds(time);
}

void RaceUI::SetFinishedText(const std::string&) {}

void RaceUI::SetFailRace(const std::string&, const std::string&) {}

void RaceUI::SetRewardText(const std::string&, const std::string&, const std::string&) {}

}  // namespace redline
