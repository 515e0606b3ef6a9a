#pragma once
// Timed routines: C++20 coroutines that a component starts and the frame loop resumes.
//
//   Routine Blink() {
//     co_await wait(0.5f);   // resumes at the first frame at which 0.5 s of scaled time has passed
//     co_await nextFrame();  // resumes in the next frame (as does wait(0))
//   }
//   startRoutine(Blink());   // runs at once up to the first wait
//
// A routine belongs to the component that started it and ends when that component's object is destroyed.
// Across a wait, look Refs up again: other objects may be gone.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

using RoutineId = uint64_t;

class Routine {
 public:
  enum class WaitKind { None, Seconds, NextFrame };

  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::exception_ptr error;
    WaitKind waitKind = WaitKind::None;
    double waitSeconds = 0.0;
    double waitSince = 0.0;  // scaled time at which the wait began
    uint64_t waitFrame = 0;  // frame in which the wait began
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to the frame loop.
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (never ends while the time scale is 0, unless seconds <= 0).
inline WaitSeconds wait(double seconds) {
  return WaitSeconds{seconds};
}
// An exact match for literals such as wait(0), which would otherwise be ambiguous with POSIX wait(int*).
inline WaitSeconds wait(int seconds) {
  return WaitSeconds{static_cast<double>(seconds)};
}
inline WaitNextFrame nextFrame() {
  return {};
}

}  // namespace eng
