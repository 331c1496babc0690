#pragma once
// Tweens: values driven over time, once a frame or in another update of the runtime.
//
//   Tween t = Tweens::AnchorPos(rect, {0, 200}, 0.5f).SetEase(Ease::OutBack).OnComplete(done);
//   Sequence s = Tweens::Sequence();
//   s.Append(a).AppendInterval(0.2f).Join(b).AppendCallback(cb).Insert(0.1f, c);
//   Tweens::Kill(target);            // every tween of that target, without completing
//
// A tween starts on the first update after it was created (its start value is read then,
// unless it was given one), waits its delay, then runs its loops (Restart, Yoyo or
// Incremental; -1 loops forever) on scaled time, or on unscaled time after SetUpdate(true).
//
// Each tween chooses the update that advances it, with SetUpdate(UpdateType, ignoreTimeScale):
//   Normal  once a frame in the "Tweens" phase (after Routines, before LateUpdate), by the
//           frame's delta (the default);
//   Late    once a frame in the "LateTweens" phase, right after LateUpdate, by the frame's delta;
//   Fixed   in every fixed step, after the behaviours' FixedUpdate, by the fixed delta (with
//           ignoreTimeScale, the fixed delta divided by the time scale: the real time that step
//           stands for);
//   Manual  only by TweenManager::ManualUpdate / Tweens::ManualUpdate(dt, unscaledDt), by the
//           dt given (unscaledDt with ignoreTimeScale).
// SetUpdate(bool) keeps the update type and only chooses the time.
// When its last loop ends it completes (OnComplete) and, unless told otherwise, is killed
// (OnKill). Kill(true) first jumps to the end and completes; Kill() stops where it is. A tween
// whose target has been destroyed is killed at its next update. Callbacks run guarded:
// OnUpdate after every update that applied a value, OnStepComplete each time a loop ends
// (so once for a single loop, just before OnComplete).
//
// Handles are weak: a handle to a killed tween is inactive and every call on it is ignored.
// Tweens appended to a sequence are driven by it; their own delay and loops (finite) count.

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "engine/tween/Ease.h"

namespace vg::engine {

enum class LoopType : int { Restart = 0, Yoyo = 1, Incremental = 2 };
// The update that advances a tween (see above).
enum class UpdateType : int { Normal = 0, Late = 1, Fixed = 2, Manual = 3 };

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  float duration = 0;
  float delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  UpdateType updateType = UpdateType::Normal;
  bool autoKill = true;
  Ref<Object> target;
  bool hasTarget = false;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  bool playing = true;
  bool started = false;
  bool complete = false;
  bool killed = false;
  bool sequenced = false;
  double position = 0;  // seconds into the loops, delay excluded
  double delayElapsed = 0;
  // The un-eased progress of the current loop, 0..1 (reversed on a yoyo's way back), as of the
  // last value applied; kinds whose shape is not eased (a jump's arcs) read it in Apply.
  float linearProgress = 0;

  // Every loop; infinite for endless loops.
  double FullDuration() const;
  // Advances by dt seconds (the manager calls it).
  void Update(double dt);
  // Jumps to `pos` seconds into the loops, applying values and firing callbacks.
  void Goto(double pos);
  void Kill(bool complete);
  // Orientation along the way for the kinds that move along a path; false for the others.
  virtual bool SetLookAhead(float /*lookAhead*/, Vector3 /*up*/) { return false; }

 protected:
  // Called once before the first value is applied.
  virtual void Startup() {}
  // Applies the eased progress of loop `loopIndex` (0 unless incremental).
  virtual void Apply(float eased, int loopIndex) = 0;
  virtual void Rewind() {}
  virtual void KillChildren(bool) {}

 private:
  void Call(const std::function<void()>& callback);
  int m_CompletedLoops = 0;
  int m_LastLoop = 0;
};

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : m_Core(core) {}

  bool IsActive() const;
  bool IsPlaying() const;
  // Whether this handle names a sequence (what Append and the rest need).
  bool IsSequence() const;
  bool IsComplete() const;
  // Seconds into the loops (delay excluded), and the length of one loop or of all of them.
  float Elapsed() const;
  float Duration(bool includeLoops = true) const;

  Tween& SetEase(Ease ease);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
  // Path tweens only: turns the node, each update, toward the point `lookAhead` (a fraction of
  // the path, 0..1) further along the path, with `up` as the up direction; ignored (with a log
  // line) on other tweens.
  Tween& SetLookAt(float lookAhead, Vector3 up = Vector3::up);
  Tween& SetTarget(Object* target);
  Tween& SetAutoKill(bool autoKill);
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  void Pause();
  void Play();
  void Goto(float seconds);
  // Jumps to the end and completes (then is killed when it auto-kills).
  void Complete();
  void Kill(bool complete = false);

  std::shared_ptr<TweenCore> core() const { return m_Core.lock(); }

 protected:
  std::weak_ptr<TweenCore> m_Core;
};

// Sequences place tweens and callbacks on one timeline. Ease Linear by default.
class Sequence : public Tween {
 public:
  using Tween::Tween;
  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float at, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float at, std::function<void()> callback);
};

// A value of type T from a getter to a setter.
template <class T>
class Tweener final : public TweenCore {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  using Lerp = T (*)(const T&, const T&, float);

  Tweener(Getter getter, Setter setter, T end, Lerp lerp)
      : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_End(end), m_Lerp(lerp) {}

 protected:
  void Startup() override { m_Start = m_Getter ? m_Getter() : m_End; }
  void Apply(float eased, int loopIndex) override {
    if (!m_Setter) return;
    if (loopIndex == 0) {
      m_Setter(m_Lerp(m_Start, m_End, eased));
      return;
    }
    // Incremental: each loop starts where the last ended.
    const T from = m_Lerp(m_Start, m_End, static_cast<float>(loopIndex));
    const T to = m_Lerp(m_Start, m_End, static_cast<float>(loopIndex + 1));
    m_Setter(m_Lerp(from, to, eased));
  }

 private:
  Getter m_Getter;
  Setter m_Setter;
  T m_Start{};
  T m_End;
  Lerp m_Lerp;
};

class TweenManager;

}  // namespace vg::engine
