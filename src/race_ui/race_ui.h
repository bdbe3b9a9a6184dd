#pragma once
// RaceUI: the race interface of a track scene, reached through `instance`. The race rules talk to
// it through the operations below; the panels and labels they drive come with the interface's
// own work. The operations are virtual so that a test scene can stand in a recording interface.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/math/color.h"

namespace redline {

class PanelAnimator;

class RaceUI : public Behaviour {
    REDLINE_COMPONENT(RaceUI)

    /// The interface of the loaded race scene; empty when the scene has none.
    static inline Ref<RaceUI> instance;

    /// The animators of the race-complete panel and of the replay panel.
    Ref<PanelAnimator> uiAnimRaceCompletePanel;
    Ref<PanelAnimator> uiAnimReplayPanel;

    /// Shows the panels of the race manager's current race state.
    virtual void UpdateUIPanels() {}
    /// Shows one standings row per racer.
    virtual void RefreshInRaceStandings() {}
    /// The big countdown text: the remaining whole seconds, "GO!", or empty.
    virtual void SetCountDownText(const std::string& value);
    /// Starts the message routine RaceInfo on this component.
    virtual void ShowRaceInfo(const std::string& info, float time, Color c);
    /// The message line: shows `info` in colour `c` for `time` seconds of game time. A routine
    /// the caller starts on this component.
    virtual Routine RaceInfo(std::string info, float time, Color c);
    /// Hides the race panel at the end of the race.
    virtual void DisableRacePanelChildren() {}
    virtual void SetFinishedText(const std::string& word);
    virtual void SetFailRace(const std::string& title, const std::string& reason);
    /// Each non-empty argument is written to its reward label; empty ones leave theirs alone.
    virtual void SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                               const std::string& trackUnlock);

protected:
    void OnCreate() override { instance = this; }
};

}  // namespace redline
