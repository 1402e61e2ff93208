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
//
// A routine takes its parameters by value. It outlives the call that started it, so a reference
// parameter would point at the caller's locals or temporaries long gone when the routine resumes. A
// reference parameter does not compile. Pass values, or handles to objects, which read as none once
// their target is destroyed; a pointer parameter is copied, but what it points to may be gone.
// A component's member routine runs on its component (the implicit first parameter, the one reference
// allowed); the routine is stopped when that component is destroyed. Lambdas and members of other
// classes are refused too: their captures or object live outside the routine and would dangle the same way.
//
//   Routine Fade(float seconds);           // fine
//   Routine Fade(const float& seconds);    // does not compile: "routines take their parameters by value"
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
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

class Component;

// Whether a coroutine returning Routine may have these parameter types, as the compiler gives them
// (for a member routine, the first is a reference to the object it runs on). The one reference
// allowed is a first parameter referring to a component. A free routine whose first parameter is a
// reference to a component is therefore not caught.
template <class... Params>
struct RoutineParameters;
template <>
struct RoutineParameters<> {
  static constexpr bool byValue = true;
};
template <class First, class... Rest>
struct RoutineParameters<First, Rest...> {
  static constexpr bool byValue =
      (!std::is_reference_v<First> ||
       (std::is_lvalue_reference_v<First> && std::is_base_of_v<Component, std::remove_cvref_t<First>>)) &&
      (!std::is_reference_v<Rest> && ...);
};

}  // namespace eng

template <class... Params>
struct std::coroutine_traits<eng::Routine, Params...> {
  static_assert(eng::RoutineParameters<Params...>::byValue,
                "routines take their parameters by value: a reference would dangle once the routine waits");
  using promise_type = eng::Routine::promise_type;
};
