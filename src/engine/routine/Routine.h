#pragma once
// Routines: resumable sequences of steps written as C++20 coroutines, resumed by the frame loop.
//
//   engine::Routine Blink(Scenode* node) {
//     for (;;) {
//       node->SetActive(!node->activeSelf());
//       co_await engine::WaitForSeconds(0.5f);
//     }
//   }
//   handle = behaviour->StartRoutine(Blink(node));
//
// A routine runs its first step synchronously inside StartRoutine. Waits:
//   co_await NextFrame{}                  resumes in the next frame's routine phase
//   co_await WaitForSeconds{s}            scaled game time
//   co_await WaitForSecondsRealtime{s}    real time
//   co_await WaitUntil{pred} / WaitWhile{pred}
//                                         (g++ 12 destroys a class temporary made inside a
//                                         co_await operand twice: when the predicate owns
//                                         memory, name the wait first and co_await the name)
//   co_await WaitForEndOfFrame{}          resumes in the end-of-frame phase of this frame
//   co_await op                           any object (or shared_ptr to one) with `bool IsDone() const`
//   co_await OtherRoutine()               runs a nested routine to its end; its exception rethrows here
//   co_await wait                         a RoutineWait record (what a RoutineStepper's chain waits on)
// An exception escaping the outermost routine ends it and is logged. A routine stops when its host
// is destroyed or its host's node becomes inactive, or when stopped through its handle.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace vg::engine {

class RoutineScheduler;
class RoutineStepper;
struct RoutineTask;
struct NestedRoutineAwaiter;

struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

template <class T>
concept DoneQueryable = requires(const T& op) {
  { op.IsDone() } -> std::convertible_to<bool>;
};

// What the outermost routine of a chain waits on before its next resumption.
struct RoutineWait {
  enum class Kind : std::uint8_t { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Condition };
  Kind kind = Kind::None;
  double until = 0.0;                // for the timed waits
  std::function<bool()> ready;       // for conditions
  std::int64_t suspendedFrame = 0;   // frame waits resume in a later frame than this
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : m_Handle(handle) {}
  Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  // A routine object that holds no coroutine (a procedure may return one).
  explicit operator bool() const { return static_cast<bool>(m_Handle); }
  bool IsDone() const { return !m_Handle || m_Handle.done(); }

  struct promise_type {
    RoutineTask* task = nullptr;               // the outermost routine's bookkeeping
    std::coroutine_handle<> continuation;      // the routine that awaits this one, if any
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
          if (auto next = h.promise().continuation) return next;
          return std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    // Waits.
    auto await_transform(NextFrame) { return Suspend(RoutineWait::Kind::NextFrame); }
    auto await_transform(WaitForEndOfFrame) { return Suspend(RoutineWait::Kind::EndOfFrame); }
    struct WaitAwaiter;
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    auto await_transform(WaitUntil w) { return SuspendOn(std::move(w.predicate), false); }
    auto await_transform(WaitWhile w) { return SuspendOn(std::move(w.predicate), true); }
    template <DoneQueryable Op>
    auto await_transform(Op& op) {
      return SuspendOn([&op] { return static_cast<bool>(op.IsDone()); }, false, op.IsDone());
    }
    template <DoneQueryable Op>
    auto await_transform(const std::shared_ptr<Op>& op) {
      bool done = !op || op->IsDone();
      return SuspendOn([op] { return !op || op->IsDone(); }, false, done);
    }
    NestedRoutineAwaiter await_transform(Routine&& nested);
    NestedRoutineAwaiter await_transform(Routine& nested);
    // Waits as the record says: a chain run by hand (RoutineStepper) hands its innermost wait on.
    WaitAwaiter await_transform(RoutineWait wait);

    struct WaitAwaiter {
      promise_type* promise;
      RoutineWait wait;
      bool readyNow = false;
      bool await_ready() const noexcept { return readyNow; }
      void await_suspend(Handle h);
      void await_resume() const noexcept {}
    };
    WaitAwaiter Suspend(RoutineWait::Kind kind, double until = 0.0) {
      WaitAwaiter a{this, {}};
      a.wait.kind = kind;
      a.wait.until = until;
      return a;
    }
    WaitAwaiter SuspendOn(std::function<bool()> pred, bool invert, bool readyNow = false) {
      WaitAwaiter a{this, {}};
      a.wait.kind = RoutineWait::Kind::Condition;
      if (invert) {
        a.wait.ready = [p = std::move(pred)] { return !p(); };
      } else {
        a.wait.ready = std::move(pred);
      }
      a.readyNow = readyNow;
      return a;
    }
  };

 private:
  friend class RoutineScheduler;
  friend class RoutineStepper;
  friend struct NestedRoutineAwaiter;
  void Destroy() {
    if (m_Handle) m_Handle.destroy();
    m_Handle = {};
  }
  Handle m_Handle;
};

// Runs a nested routine: its first step at once; the caller resumes when it has ended.
struct NestedRoutineAwaiter {
  Routine nested;
  Routine::promise_type* parent;

  bool await_ready();
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume();
};

inline NestedRoutineAwaiter Routine::promise_type::await_transform(Routine&& nested) {
  return NestedRoutineAwaiter{std::move(nested), this};
}
inline NestedRoutineAwaiter Routine::promise_type::await_transform(Routine& nested) {
  return NestedRoutineAwaiter{std::move(nested), this};
}

double RoutineScaledNow();
double RoutineRealNow();

inline Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(RoutineWait wait) {
  WaitAwaiter a{this, std::move(wait)};
  a.readyNow = a.wait.kind == RoutineWait::Kind::None;
  return a;
}

inline Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  return Suspend(RoutineWait::Kind::ScaledTime, RoutineScaledNow() + w.seconds);
}
inline Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(
    WaitForSecondsRealtime w) {
  return Suspend(RoutineWait::Kind::RealTime, RoutineRealNow() + w.seconds);
}

}  // namespace vg::engine
