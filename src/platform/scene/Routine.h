#pragma once
// Frame-stepped routines on C++20 coroutines. A routine is a function returning `Routine` that waits
// with co_await on one of the waits below, or on another routine (which then runs to its end first):
//
//   Routine Blink(...) {
//     for (int i = 0; i < 3; ++i) { Show(); co_await WaitSeconds(0.5f); Hide(); co_await NextFrame(); }
//   }
//
// Routines are started through Component::StartRoutine, run at once up to their first wait, and are
// resumed by the engine's scheduler at the point of the frame their wait names.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

using RoutineId = uint64_t;

enum class WaitKind { None, NextFrame, EndOfFrame, PhysicsStep, ScaledSeconds, RealSeconds, Until };

struct RoutineEntry;  // the scheduler's record of one running routine

class Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Awaiting a routine runs it inside the caller until it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle caller) noexcept {
    handle_.promise().entry = caller.promise().entry;
    handle_.promise().continuation = caller;
    return handle_;
  }
  void await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Records what the innermost running coroutine waits for; implemented by the scheduler.
void SetWait(RoutineEntry* entry, std::coroutine_handle<> leaf, WaitKind kind, double seconds,
             std::function<bool()> condition);
}  // namespace detail

struct RoutineWait {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::SetWait(h.promise().entry, h, kind, seconds, std::move(condition)); }
  void await_resume() const noexcept {}
};

// Resumes in the next frame, after the frame's updates.
inline RoutineWait NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes at the end of this frame, after the late phase.
inline RoutineWait EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes after the next physics step.
inline RoutineWait NextPhysicsStep() { return {WaitKind::PhysicsStep, 0, {}}; }
// Resumes once this many seconds of scaled game time have passed (never while the time scale is 0).
inline RoutineWait WaitSeconds(double seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
// Resumes once this many seconds of real time have passed, whatever the time scale.
inline RoutineWait WaitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
// Resumes in the first frame (checked after the updates) in which the condition holds.
inline RoutineWait WaitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

}  // namespace eng
