/*
 * Runs coroutines for behaviours and parks them between frames. Nested routines share the root's
 * RoutineState, whose innermost handle is the one the engine resumes: awaiting a routine moves it
 * inward, and finishing one moves it back out. WaitFor records the condition, and ResumeRoutines
 * tests it on each pass.
 */
#include "platform/core/routine.h"

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"

namespace redline {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // An exception in a nested routine sets stopped before this point, so the routines awaiting it
    // are not resumed and the whole chain ends.
    if (p.continuation && !p.state->stopped) {
        p.state->innermost = p.continuation;
        return p.continuation;
    }
    p.state->done = true;
    // Control returns to whoever called resume, which then clears the running flag.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception being handled, only to reach its message.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string owner = state && state->owner ? state->owner->GetGameObject().Path() : "?";
    Log::Error("routine of " + owner + " stopped by an exception: " + what);
    if (state) state->stopped = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    // The child suspended at its start and has not run yet, so the shared state is in place before
    // its first wait writes to it.
    child.state = parent.promise().state;
    child.continuation = parent;
    child.state->innermost = handle_;
    return handle_;
}

void WaitFor::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().state;
    const TimeState& t = Engine::Current().TimeValues();
    s->wait = kind;
    // Timed waits also need a later frame number, so a wait of zero seconds still lasts until a
    // following frame.
    s->frame = t.frameCount;
    // With now at 10 and 3 seconds asked for, until is 13, and the routine resumes on the first
    // later frame where now has reached 13.
    if (kind == WaitKind::GameSeconds) s->until = t.now + seconds;
    if (kind == WaitKind::RealSeconds) s->until = t.realtime + seconds;
}

// ---- the engine's routine list ----------------------------------------------------------------

RoutineId Engine::StartRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = std::make_unique<RoutineState>();
    state->owner = &owner;
    state->root = h;
    state->innermost = h;
    state->id = nextRoutineId_++;
    h.promise().state = state.get();
    // The body may start further routines and make routines_ reallocate; the state itself is on
    // the heap, so this pointer survives that.
    RoutineState* s = state.get();
    routines_.push_back(std::move(state));
    s->running = true;
    h.resume();
    s->running = false;
    return {s->id};
}

void Engine::StopRoutines(const Behaviour* owner, uint64_t id) {
    for (auto& r : routines_) {
        // An id of 0 matches every routine of the owner.
        if (r->owner != owner || (id != 0 && r->id != id)) continue;
        r->stopped = true;
        // A parked routine is freed at once, while its owner still exists; a running one
        // stops at its next wait.
        if (!r->running && r->root) {
            r->root.destroy();
            r->root = nullptr;
        }
    }
}

void Engine::ResumeRoutines(RoutinePass pass) {
    const TimeState& t = time_;
    // The count is fixed up front, so routines started during this pass are not examined until a
    // later one. Access by index stays valid when the list grows.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines_[i].get();
        if (s->done || s->stopped || s->running) continue;
        bool ready = false;
        switch (s->wait) {
            case WaitKind::None: break;
            case WaitKind::NextFrame: ready = pass == RoutinePass::Frame && t.frameCount > s->frame; break;
            case WaitKind::GameSeconds:
                ready = pass == RoutinePass::Frame && t.frameCount > s->frame && t.now >= s->until;
                break;
            case WaitKind::RealSeconds:
                ready = pass == RoutinePass::Frame && t.frameCount > s->frame &&
                        t.realtime >= s->until;
                break;
            case WaitKind::EndOfFrame: ready = pass == RoutinePass::EndOfFrame; break;
        }
        if (!ready) continue;
        // Cleared before resuming, because the resumed code records its next wait in the same
        // field.
        s->wait = WaitKind::None;
        s->running = true;
        s->innermost.resume();
        s->running = false;
    }
    // Removal waits until the loop is over so the indices hold. A null root means StopRoutines
    // already freed the frame.
    std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) {
        if ((r->done || r->stopped) && !r->running) {
            if (r->root) r->root.destroy();
            return true;
        }
        return false;
    });
}

// ---- behaviour ---------------------------------------------------------------------------------

RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!GetGameObject().ActiveInHierarchy() || destroyed_) {
        Log::Warning("routine not started: " + GetGameObject().Path() + " is inactive");
        return {};
    }
    return Engine::Current().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    // An empty id must not get through, since StopRoutines takes 0 as a request to stop all of
    // this behaviour's routines.
    if (id) Engine::Current().StopRoutines(this, id.value);
}

void Behaviour::StopAllRoutines() { Engine::Current().StopRoutines(this, 0); }

}  // namespace redline
