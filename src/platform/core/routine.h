#pragma once
// Routines: work that spans frames, written as C++20 coroutines.
//
//   Routine Countdown(float seconds) {
//       co_await WaitSeconds(seconds);   // game time: frozen while the time scale is 0
//       co_await NextFrame();
//       co_await OtherRoutine();         // runs a nested routine to its end
//   }
//   StartRoutine(Countdown(3));          // from a behaviour, which owns it
//
// A routine runs synchronously until its first wait. The engine resumes waits for the next frame
// and for elapsed seconds after every OnFrame, and waits for the end of the frame after
// rendering. A routine ends with its behaviour, when the behaviour's object is deactivated, or
// through StopAllRoutines/StopRoutine.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

namespace redline {

class Behaviour;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame };

/// Shared by a root routine and the routines nested in it: what the innermost one waits for.
struct RoutineState {
    Behaviour* owner = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> innermost;
    WaitKind wait = WaitKind::None;
    double until = 0;          ///< for the seconds waits: the game or real time to resume at
    uint64_t frame = 0;        ///< frame number when the wait began
    bool done = false;
    bool stopped = false;
    bool running = false;
    uint64_t id = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    /// Awaiting a routine runs it nested; the awaiting routine resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    /// Hands the coroutine over (to the engine's routine list).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

/// Awaitable that parks the current routine until the engine resumes it.
struct WaitFor {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes after `seconds` of game time (scaled; frozen at time scale 0).
inline WaitFor WaitSeconds(double seconds) { return {WaitKind::GameSeconds, seconds}; }
/// Resumes after `seconds` of real time, whatever the time scale.
inline WaitFor WaitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
/// Resumes in the next frame, after OnFrame.
inline WaitFor NextFrame() { return {WaitKind::NextFrame}; }
/// Resumes at the end of this frame, after rendering.
inline WaitFor EndOfFrame() { return {WaitKind::EndOfFrame}; }

/// Identifies a started routine so it can be stopped on its own.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace redline
