#pragma once
// ReplayButton: a button of the race-complete or replay panel that calls an operation of the
// scene's replay manager, named as scene files name actions ("ViewReplay", "ExitReplay",
// "AdjustPlaybackSpeed" with argument "2"). The replay manager sits outside the race interface's
// template, so the binding is made when the scene runs.

#include <string>

#include "platform/core/behaviour.h"

namespace redline {

class ReplayButton : public Behaviour {
    REDLINE_COMPONENT(ReplayButton)

    std::string method;
    std::string argument;

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
};

}  // namespace redline
