// Routines: C++20 coroutines owned by a component that resume between frames.
//
//   Routine blink() {
//     co_await WaitSeconds{1.5f};     // game time
//     co_await WaitRealSeconds{0.5f}; // real time, runs on during a pause
//     co_await WaitEndOfFrame{};
//     co_await WaitUntil{[this] { return done; }};
//     co_await NextFrame{};
//   }
//   startRoutine(blink());
//
// A routine runs at once up to its first wait. A time wait finishes in the first
// frame at which the time has passed, never in the frame that started it. A
// routine stops, without running further, when its object is deactivated or
// destroyed.
#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace kelto {

enum class WaitKind { None, GameSeconds, RealSeconds, EndOfFrame, Condition, NextFrame };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> condition;
  bool fresh = false;   // set when a new wait begins; the scheduler stamps it
  double startTime = 0;
  long long startFrame = 0;  // the frame that started the wait (-1: before the first)
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  bool done() const { return !h_ || h_.done(); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  void destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
template <class F>
struct WaitAwaiter {
  F fill;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    RoutineWait& w = h.promise().wait;
    w = RoutineWait{};
    fill(w);
    w.fresh = true;
  }
  void await_resume() const noexcept {}
};
template <class F>
WaitAwaiter<F> makeWait(F f) { return {std::move(f)}; }
}  // namespace detail

struct WaitSeconds {
  float seconds;
  auto operator co_await() const {
    double s = seconds;
    return detail::makeWait([s](RoutineWait& w) { w.kind = WaitKind::GameSeconds; w.seconds = s; });
  }
};
struct WaitRealSeconds {
  float seconds;
  auto operator co_await() const {
    double s = seconds;
    return detail::makeWait([s](RoutineWait& w) { w.kind = WaitKind::RealSeconds; w.seconds = s; });
  }
};
struct WaitEndOfFrame {
  auto operator co_await() const {
    return detail::makeWait([](RoutineWait& w) { w.kind = WaitKind::EndOfFrame; });
  }
};
struct NextFrame {
  auto operator co_await() const {
    return detail::makeWait([](RoutineWait& w) { w.kind = WaitKind::NextFrame; });
  }
};
struct WaitUntil {
  std::function<bool()> condition;
  auto operator co_await() const {
    auto c = condition;
    return detail::makeWait([c](RoutineWait& w) { w.kind = WaitKind::Condition; w.condition = c; });
  }
};

}  // namespace kelto
