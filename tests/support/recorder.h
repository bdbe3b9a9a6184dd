#pragma once
// Test behaviours that write every hook they receive into one shared journal, so tests can
// check the order hooks run in.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/field.h"

namespace redline::test {

/// The shared journal: "name.Hook" entries in call order.
std::vector<std::string>& Journal();

class Recorder : public Behaviour {
    REDLINE_COMPONENT(Recorder)

    /// Written into each entry in place of the object's name when set.
    std::string label;
    /// Set to record per-frame hooks too (off: only life-cycle hooks).
    bool recordFrames = false;
    Ref<GameObject> other;
    Ref<Recorder> otherRecorder;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("label", label);
        v("recordFrames", recordFrames);
        v("other", other);
        v("otherRecorder", otherRecorder);
    }

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnStart() override { Note("OnStart"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnPhysicsStep() override {
        if (recordFrames) Note("OnPhysicsStep");
    }
    void OnFrame() override {
        if (recordFrames) Note("OnFrame");
    }
    void OnLateFrame() override {
        if (recordFrames) Note("OnLateFrame");
    }

    void Note(const std::string& hook) const;
};

}  // namespace redline::test
