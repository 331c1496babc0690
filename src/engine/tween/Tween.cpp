/*
 * Advances tweens over time and groups them into sequences. Update uses up the delay and hands the
 * rest to Goto, which turns an absolute position into a loop and a progress, applies the eased
 * value and fires the callbacks; jumps and completion go through Goto too. A sequence is itself a
 * tween, whose Apply moves its children by calling their Goto. The handles lock a reference to the
 * core for each call, and do nothing or return a default when the core is gone.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/tween/TweenManager.h"

namespace vg::engine {

// ---- TweenCore ----

double TweenCore::FullDuration() const {
  // The delay is not included. A 2 s tween with 3 loops gives 6, and a loop count of 0 counts as
  // 1.
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(duration) * std::max(1, loops);
}

void TweenCore::Call(const std::function<void()>& callback) {
  if (callback) GuardedCall(target.Get(), callback);
}

void TweenCore::Update(double dt) {
  if (killed || !playing || complete) return;
  // hasTarget tells a tween that never had a target from one whose target has died. The latter
  // ends here without completing, though onKill still runs.
  if (hasTarget && !target.IsAlive()) {
    Kill(false);
    return;
  }
  if (delayElapsed < delay) {
    delayElapsed += dt;
    if (delayElapsed < delay) return;
    // The frame that ends the delay keeps its surplus: delay 0.5, 0.4 elapsed and dt 0.2 leave 0.1
    // for the tween.
    dt = delayElapsed - delay;
  }
  Goto(position + dt);
}

void TweenCore::Goto(double pos) {
  if (killed) return;
  if (!started) {
    started = true;
    Startup();
    Call(onStart);
  }
  const double full = FullDuration();
  pos = std::clamp(pos, 0.0, full);
  int loopIndex = 0;
  float t = 1;
  if (duration > 0) {
    loopIndex = static_cast<int>(std::floor(pos / duration));
    double local = pos - static_cast<double>(loopIndex) * duration;
    // At the very end floor gives one loop too many. With 3 loops of 2 s, position 5 is loop 2 at
    // t 0.5, but position 6 would be loop 3 at t 0; this makes it loop 2 at t 1.
    if (loops >= 0 && loopIndex >= std::max(1, loops)) {
      loopIndex = std::max(1, loops) - 1;
      local = duration;
    }
    t = static_cast<float>(local / duration);
  } else {
    loopIndex = std::max(1, loops) - 1;
  }
  if (loopIndex != m_LastLoop && loopType != LoopType::Yoyo) Rewind();  // a new loop starts over
  m_LastLoop = loopIndex;
  // Odd yoyo loops run back: with 2 s loops, position 2.5 has t 0.25 and progress 0.75.
  const bool backwards = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
  const float progress = backwards ? 1 - t : t;
  linearProgress = progress;
  Apply(EaseEvaluate(ease, progress), loopType == LoopType::Incremental ? loopIndex : 0);
  position = pos;
  const int finished = duration > 0 ? static_cast<int>(std::floor(pos / duration)) : std::max(1, loops);
  // One step may finish several loops, so the callback runs once for each, until one of them kills
  // the tween. Moving back does not lower the count here.
  while (m_CompletedLoops < finished && !killed) {
    ++m_CompletedLoops;
    Call(onStepComplete);
  }
  Call(onUpdate);
  if (loops >= 0 && pos >= full && !complete && !killed) {
    // Set before onComplete, so a Goto from inside the callback does not report the end again. A
    // sequenced child stays alive because its sequence may still move it back.
    complete = true;
    Call(onComplete);
    if (autoKill && !sequenced) Kill(false);
  }
}

void TweenCore::Kill(bool completeFirst) {
  if (killed) return;
  if (completeFirst && !complete) {
    if (loops < 0) loops = m_CompletedLoops + 1;  // endless: complete the running loop
    const bool keep = autoKill;
    // Otherwise Goto would kill the tween itself on reaching the end, and onKill would run a
    // second time below.
    autoKill = false;
    Goto(FullDuration());
    autoKill = keep;
  }
  killed = true;
  KillChildren(completeFirst);
  Call(onKill);
}

// ---- Sequence core ----

namespace {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { ease = Ease::Linear; }

  struct Item {
    double at = 0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
  };

  void Add(double at, std::shared_ptr<TweenCore> tween) {
    if (!tween || tween.get() == this || tween->killed || tween->sequenced) return;
    tween->sequenced = true;
    if (tween->loops < 0) tween->loops = 1;  // nothing endless inside a timeline
    // The delay and loops are read now, so changing them later does not move the sequence's end. A
    // child at 1 with delay 0.5 and two loops of 2 s ends at 5.5.
    const double end = at + tween->delay + tween->FullDuration();
    m_Items.push_back(Item{at, std::move(tween), nullptr});
    duration = static_cast<float>(std::max(static_cast<double>(duration), end));
  }
  void AddCallback(double at, std::function<void()> callback) {
    m_Items.push_back(Item{at, nullptr, std::move(callback)});
    duration = static_cast<float>(std::max(static_cast<double>(duration), at));
  }

  double lastAppendAt = 0;
  std::vector<Item> m_Items;

 protected:
  void Apply(float eased, int) override {
    const double now = static_cast<double>(eased) * duration;
    const double before = m_Previous;
    for (Item& item : m_Items) {
      if (killed) return;
      if (item.callback) {
        // The range leaves out its starting point, so a callback at 1.0 fires in the step from 0.9
        // to 1.0 but not in the next one from 1.0. Starting m_Previous at -1 lets a callback at 0
        // fire.
        const bool crossed = now >= before ? (item.at > before && item.at <= now) || (before < 0 && item.at <= now)
                                           : (item.at < before && item.at >= now);
        if (crossed) GuardedCall(nullptr, item.callback);
        continue;
      }
      TweenCore& child = *item.tween;
      if (child.killed) continue;
      // Goto ignores the delay, so it is taken off here. A child not yet reached stays unstarted,
      // which puts off its Startup until its turn; one already started goes back to its beginning.
      const double local = now - item.at - child.delay;
      if (local >= 0) {
        child.Goto(std::min(local, child.FullDuration()));
      } else if (child.started) {
        child.Goto(0);
      }
    }
    m_Previous = now;
  }
  void Rewind() override { m_Previous = -1; }
  void KillChildren(bool complete) override {
    for (Item& item : m_Items) {
      // A completing kill has already moved the children through Goto, so here they are just
      // killed.
      if (item.tween) item.tween->Kill(false);
    }
    (void)complete;
  }

 private:
  double m_Previous = -1;
};

SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& core) { return dynamic_cast<SequenceCore*>(core.get()); }

}  // namespace

// ---- Tween handle ----

bool Tween::IsActive() const {
  auto core = m_Core.lock();
  return core && !core->killed;
}

bool Tween::IsPlaying() const {
  auto core = m_Core.lock();
  return core && !core->killed && core->playing && !core->complete;
}

bool Tween::IsComplete() const {
  auto core = m_Core.lock();
  return core && core->complete;
}

float Tween::Elapsed() const {
  auto core = m_Core.lock();
  return core ? static_cast<float>(core->position) : 0.0f;
}

float Tween::Duration(bool includeLoops) const {
  auto core = m_Core.lock();
  if (!core) return 0;
  return includeLoops ? static_cast<float>(core->FullDuration()) : core->duration;
}

#define VG_TWEEN_SETTER(Signature, Body)  \
  Tween& Tween::Signature {               \
    if (auto core = m_Core.lock()) Body;  \
    return *this;                         \
  }

// A loop count of 0 becomes 1, and a negative one is kept and means endless. Each event holds one
// callback, so setting it again replaces the earlier one.
VG_TWEEN_SETTER(SetEase(Ease ease), core->ease = ease)
VG_TWEEN_SETTER(SetLoops(int loops, LoopType type), (core->loops = loops == 0 ? 1 : loops, core->loopType = type))
VG_TWEEN_SETTER(SetDelay(float seconds), core->delay = std::max(0.0f, seconds))
VG_TWEEN_SETTER(SetUpdate(bool unscaledTime), core->unscaled = unscaledTime)
VG_TWEEN_SETTER(SetUpdate(UpdateType type, bool ignoreTimeScale), (core->updateType = type, core->unscaled = ignoreTimeScale))
VG_TWEEN_SETTER(SetTarget(Object* target), (core->target = Ref<Object>(target), core->hasTarget = target != nullptr))
VG_TWEEN_SETTER(SetAutoKill(bool autoKill), core->autoKill = autoKill)
VG_TWEEN_SETTER(OnStart(std::function<void()> callback), core->onStart = std::move(callback))
VG_TWEEN_SETTER(OnUpdate(std::function<void()> callback), core->onUpdate = std::move(callback))
VG_TWEEN_SETTER(OnStepComplete(std::function<void()> callback), core->onStepComplete = std::move(callback))
VG_TWEEN_SETTER(OnComplete(std::function<void()> callback), core->onComplete = std::move(callback))
VG_TWEEN_SETTER(OnKill(std::function<void()> callback), core->onKill = std::move(callback))
#undef VG_TWEEN_SETTER

Tween& Tween::SetLookAt(float lookAhead, Vector3 up) {
  auto core = m_Core.lock();
  if (core && !core->SetLookAhead(std::clamp(lookAhead, 0.0f, 1.0f), up)) {
    Debug::LogWarning("Tween.SetLookAt: only a path tween can look ahead along its path; ignored");
  }
  return *this;
}

void Tween::Pause() {
  if (auto core = m_Core.lock()) core->playing = false;
}

void Tween::Play() {
  if (auto core = m_Core.lock()) core->playing = true;
}

void Tween::Goto(float seconds) {
  if (auto core = m_Core.lock()) core->Goto(std::max(0.0f, seconds));
}

void Tween::Complete() {
  auto core = m_Core.lock();
  if (!core || core->killed || core->complete) return;
  if (core->loops < 0) return;  // an endless tween has no end to jump to
  core->Goto(core->FullDuration());
}

void Tween::Kill(bool complete) {
  if (auto core = m_Core.lock()) core->Kill(complete);
}

// ---- Sequence handle ----

bool Tween::IsSequence() const { return AsSequence(m_Core.lock()) != nullptr; }

Sequence& Sequence::Append(const Tween& tween) {
  auto core = m_Core.lock();
  auto* seq = AsSequence(core);
  auto child = tween.core();
  if (seq == nullptr || !child || seq->started) return *this;
  const double at = seq->duration;
  // Remembered for Join. Appending 2 s, appending 1 s and then joining a third puts the third at
  // 2, beside the second. Once the sequence has started, the check above refuses additions.
  seq->lastAppendAt = at;
  seq->Add(at, child);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  auto core = m_Core.lock();
  auto* seq = AsSequence(core);
  auto child = tween.core();
  if (seq == nullptr || !child || seq->started) return *this;
  seq->Add(seq->lastAppendAt, child);
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  auto core = m_Core.lock();
  auto* seq = AsSequence(core);
  auto child = tween.core();
  if (seq == nullptr || !child || seq->started) return *this;
  seq->Add(std::max(0.0f, at), child);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  auto core = m_Core.lock();
  auto* seq = AsSequence(core);
  if (seq == nullptr || seq->started) return *this;
  // A Join after an interval starts together with the interval, not after it.
  seq->lastAppendAt = seq->duration;
  seq->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  auto core = m_Core.lock();
  auto* seq = AsSequence(core);
  if (seq == nullptr || seq->started) return *this;
  // lastAppendAt is left alone, so a Join after a callback still lines up with the last appended
  // tween or interval.
  seq->AddCallback(seq->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  auto core = m_Core.lock();
  auto* seq = AsSequence(core);
  if (seq == nullptr || seq->started) return *this;
  seq->AddCallback(std::max(0.0f, at), std::move(callback));
  return *this;
}

std::shared_ptr<TweenCore> MakeSequenceCore() { return std::make_shared<SequenceCore>(); }

}  // namespace vg::engine
