/*
 * Holds what a clip does to a node tree at a given time. Sampling evaluates the curves, writes the
 * values into the nodes and then notifies their behaviours. Separately, EventsPassed works out
 * which events lie between two playing times, and SendAnimationEvent delivers one event to a
 * node's components. The playing time grows without wrapping: WrapClipTime folds it into the clip
 * for sampling, while EventsPassed takes it unwrapped in order to see each loop crossed.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

void SendAnimationEvent(Scenode& node, const AnimationEvent& event, std::string_view clipName) {
  const MessageArgument argument = MessageArgument::OfEveryKind(
      event.stringParameter, event.floatParameter, event.intParameter, event.objectReferenceParameter.Get());
  bool taken = false;
  // A copy of the list, since a called method may add or destroy components while the loop runs.
  std::vector<Ref<Component>> components(node.components().begin(), node.components().end());
  for (const Ref<Component>& ref : components) {
    Component* component = ref.Get();
    if (component == nullptr || component->IsDestroyed()) continue;
    if (CallMethodByName(*component, event.functionName, argument)) {
      taken = true;
    } else if (auto* receiver = dynamic_cast<IAnimationEventReceiver*>(component)) {
      // The receiver is called before `taken` is read; the other way round, `||` would skip it
      // once another component had taken the event.
      GuardedCall(component, [&] { taken = receiver->OnAnimationEvent(event) || taken; });
    }
  }
  if (!taken) {
    Debug::LogError(fmt::format("AnimationEvent '{}' on animation '{}' has no receiver! Are you "
                                "missing a component?",
                                event.functionName, clipName));
  }
}

// A negative m_Length means no explicit length. Events count as well as keys: with the last key at
// 1 and an event at 1.5 the length is 1.5.
float AnimationClip::length() const {
  if (m_Length >= 0.0f) return m_Length;
  float end = 0.0f;
  for (const Binding& b : m_Bindings) {
    if (!b.curve.keys().empty()) end = std::max(end, b.curve.keys().back().time);
  }
  for (const AnimationEvent& e : m_Events) end = std::max(end, e.time);
  return end;
}

void AnimationClip::SetCurve(std::string_view relativePath, std::string_view property,
                             AnimationCurve curve) {
  std::erase_if(m_Bindings, [&](const Binding& b) { return b.path == relativePath && b.property == property; });
  if (curve.length() == 0) return;
  m_Bindings.push_back({std::string(relativePath), std::string(property), std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // upper_bound puts an event behind those of equal time, so they fire in the order added; the
  // stable sort in SetEvents keeps the same rule.
  auto it = std::upper_bound(m_Events.begin(), m_Events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  m_Events.insert(it, std::move(event));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  m_Events = std::move(events);
}

namespace {
// Writes one value into the property named; a name that matches nothing is ignored.
void Apply(Scenode& target, std::string_view property, float value) {
  auto axis = [&](std::string_view prefixA, std::string_view prefixB) -> int {
    for (std::string_view prefix : {prefixA, prefixB}) {
      // The name must be the prefix, a dot and one letter, so "localScale.xy" does not match.
      if (property.size() == prefix.size() + 2 && property.substr(0, prefix.size()) == prefix &&
          property[prefix.size()] == '.') {
        const char c = property.back();
        if (c == 'x') return 0;
        if (c == 'y') return 1;
        if (c == 'z') return 2;
      }
    }
    return -1;
  };
  // Changes one axis of the current vector, so axes without a curve keep their value.
  auto set = [](Vector3 v, int i, float value) {
    (i == 0 ? v.x : i == 1 ? v.y : v.z) = value;
    return v;
  };
  if (int i = axis("localPosition", "m_LocalPosition"); i >= 0) {
    target.SetLocalPosition(set(target.localPosition(), i, value));
  } else if (int i = axis("localScale", "m_LocalScale"); i >= 0) {
    target.SetLocalScale(set(target.localScale(), i, value));
  } else if (int i = axis("localEulerAngles", "localEulerAnglesRaw"); i >= 0) {
    target.SetLocalEulerAngles(set(target.localEulerAngles(), i, value));
  } else if (property == "m_IsActive") {
    // Curves hold floats, so a switch is read as on above 0.5.
    target.SetActive(value > 0.5f);
  }
}
}  // namespace

namespace {
// Tells the behaviours of a node that an animation wrote into it. A callback may add, remove or
// destroy components, so the list is read again at every step and the node is held by Ref.
void NotifyAnimated(Scenode& target) {
  const Ref<Scenode> node(&target);
  for (std::size_t i = 0; node != nullptr && i < node->components().size(); ++i) {
    auto* behaviour = dynamic_cast<Behaviour*>(node->components()[i]);
    if (behaviour == nullptr || behaviour->IsDestroyed()) continue;
    GuardedCall(behaviour, [&] { behaviour->OnDidApplyAnimationProperties(); });
  }
}
}  // namespace

// Works in two passes, all writes first and notifications after, so a callback sees the complete
// pose of this clip.
void AnimationClip::SampleAnimation(Scenode& root, float time) const {
  // The nodes written to, each once; a handful in practice, kept on the stack.
  constexpr std::size_t kInline = 8;
  Ref<Scenode> inlineTargets[kInline];
  std::vector<Ref<Scenode>> moreTargets;
  std::size_t count = 0;
  auto remember = [&](Scenode* target) {
    for (std::size_t i = 0; i < std::min(count, kInline); ++i) {
      if (inlineTargets[i].Get() == target) return;
    }
    for (const Ref<Scenode>& seen : moreTargets) {
      if (seen.Get() == target) return;
    }
    // The ninth distinct node and later ones go to the vector.
    if (count < kInline) {
      inlineTargets[count] = Ref<Scenode>(target);
    } else {
      moreTargets.emplace_back(target);
    }
    ++count;
  };
  for (const Binding& b : m_Bindings) {
    Scenode* target = b.path.empty() ? &root : root.FindChild(b.path);
    if (target == nullptr) continue;
    Apply(*target, b.property, b.curve.Evaluate(time));
    remember(target);
  }
  for (std::size_t i = 0; i < std::min(count, kInline); ++i) {
    // An earlier callback may have destroyed this node; the Ref then gives null and the node is
    // skipped.
    if (Scenode* target = inlineTargets[i].Get()) NotifyAnimated(*target);
  }
  for (const Ref<Scenode>& target : moreTargets) {
    if (Scenode* live = target.Get()) NotifyAnimated(*live);
  }
}

float WrapClipTime(float time, float length, WrapMode mode) {
  // Also keeps fmod below from dividing by zero, which would give NaN.
  if (length <= 0.0f) return 0.0f;
  switch (mode) {
    case WrapMode::Loop: {
      // With length 2, time 5 gives 1. fmod keeps the sign, so -0.5 stays -0.5 and becomes 1.5 on
      // the next line.
      float t = std::fmod(time, length);
      return t < 0.0f ? t + length : t;
    }
    case WrapMode::PingPong: {
      // One cycle is there and back. With length 2, time 3 lies on the way back and gives 4 - 3 =
      // 1.
      float t = std::fmod(time, 2.0f * length);
      if (t < 0.0f) t += 2.0f * length;
      return t > length ? 2.0f * length - t : t;
    }
    default: return std::clamp(time, 0.0f, length);
  }
}

// The results point into the clip's own event list and hold until that list changes, which is why
// Advance copies the events before it calls receivers.
void EventsPassed(const AnimationClip& clip, float from, float to, WrapMode mode,
                  std::vector<const AnimationEvent*>& out) {
  const auto& events = clip.events();
  if (events.empty() || from == to) return;
  const float length = clip.length();
  const bool repeats = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && length > 0.0f;
  const bool forward = to > from;
  const float lo = std::min(from, to), hi = std::max(from, to);
  // A pass k covers playing times [kL, (k+1)L); bounded so a tiny clip cannot stall a frame.
  constexpr long kMaxPasses = 1000;
  long firstPass = 0, lastPass = 0;
  if (repeats) {
    // Loop example with length 1, moving from 0.9 to 2.1: passes 0 to 2 are tried, an event at 0.5
    // has playing times 0.5, 1.5 and 2.5, and only 1.5 fires. A start just below 0 counts as pass
    // 0.
    firstPass = static_cast<long>(std::floor(std::max(lo, 0.0f) / length));
    lastPass = static_cast<long>(std::floor(hi / length));
    // Keeps the latest 1001 passes; events of earlier ones are dropped.
    if (lastPass - firstPass > kMaxPasses) firstPass = lastPass - kMaxPasses;
  }
  // The start is excluded and the end included, so an event exactly where two steps meet fires in
  // the first one only.
  auto inSpan = [&](float p) { return forward ? (p > from && p <= to) : (p >= to && p < from); };
  const std::size_t start = out.size();
  for (long k = firstPass; k <= lastPass; ++k) {
    const bool backward = mode == WrapMode::PingPong && (k % 2) != 0;
    const float base = repeats ? static_cast<float>(k) * length : 0.0f;
    // Within a pass, events are met in increasing playing time.
    for (std::size_t n = 0; n < events.size(); ++n) {
      // Odd ping-pong passes run backward, so the list is read from its end. With length 2, events
      // at 0.5 and 1.5 are met in pass 1 at 3.5 and 2.5.
      const AnimationEvent& e = events[backward ? events.size() - 1 - n : n];
      // An explicit length can be shorter than the event times; events beyond it do not fire.
      if (e.time < 0.0f || (length > 0.0f && e.time > length)) continue;
      // At a ping-pong turn both passes meet the same instant: the event there fires once.
      if (mode == WrapMode::PingPong && ((backward && e.time >= length) || (!backward && k > 0 && e.time <= 0.0f))) {
        continue;
      }
      const float p = base + (backward ? length - e.time : e.time);
      if (inSpan(p)) out.push_back(&e);
    }
  }
  // Reverse play meets events in falling time order. Only the part appended here is turned round,
  // not what `out` already held.
  if (!forward) std::reverse(out.begin() + static_cast<long>(start), out.end());
}

}  // namespace vg::engine
