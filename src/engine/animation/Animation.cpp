/*
 * Keeps a list of named clip states and moves them forward one step at a time. The play, fade and
 * queue calls only set flags, times, weights and fade rates on the states; Advance later acts on
 * them. In a step it fades weights, moves times, fires the events passed, poses the node from the
 * heaviest state and then starts a queued one. Event receivers can call back into the component in
 * the middle of a step, so Advance checks its state again after firing.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/SimulationWorld.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {
WrapMode Effective(WrapMode mode) { return mode == WrapMode::Default ? WrapMode::Once : mode; }
}  // namespace

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::AttachedToNode() { SimulationWorld::Current().Add(this); }

void Animation::DestroyNow() {
  // Find may give null, so destroying the component when there is no world just skips the removal.
  if (SimulationWorld* world = SimulationWorld::Find()) world->Remove(this);
  Component::DestroyNow();
}

void Animation::SetClip(Ref<AnimationClip> clip) {
  m_Clip = clip;
  // A state already stored under the clip's name is left as it is, with its time, weight and
  // settings.
  if (AnimationClip* c = clip.Get(); c != nullptr && GetState(c->GetName()) == nullptr) {
    AddState(clip, c->GetName());
  }
}

// An existing state gets the new clip in place and keeps its time, weight and wrap mode. States
// are held by unique_ptr, so pointers to them survive growth of the list, but not RemoveClip.
AnimationState& Animation::AddState(Ref<AnimationClip> clip, std::string_view name) {
  for (auto& state : m_States) {
    if (state->m_Name == name) {
      state->m_Clip = clip;
      return *state;
    }
  }
  auto state = std::make_unique<AnimationState>();
  state->m_Name = std::string(name);
  state->m_Clip = clip;
  const WrapMode clipMode = clip ? clip->wrapMode : WrapMode::Default;
  state->wrapMode = clipMode != WrapMode::Default ? clipMode : wrapMode;
  m_States.push_back(std::move(state));
  return *m_States.back();
}

void Animation::AddClip(Ref<AnimationClip> clip, std::string_view name) {
  if (!clip) return;
  AddState(std::move(clip), name);
}

void Animation::RemoveClip(std::string_view name) {
  std::erase_if(m_States, [&](const auto& s) { return s->m_Name == name; });
}

AnimationState* Animation::GetState(std::string_view name) {
  for (auto& state : m_States) {
    if (state->m_Name == name) return state.get();
  }
  return nullptr;
}

bool Animation::isPlaying() const {
  return std::any_of(m_States.begin(), m_States.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
  for (const auto& s : m_States) {
    if (s->m_Name == name) return s->enabled;
  }
  return false;
}

// A state that is already enabled keeps its time, so cross-fading to a playing clip does not
// restart it. Callers that want a restart clear `enabled` first.
void Animation::Begin(AnimationState& state) {
  if (!state.enabled) {
    // Reverse play starts at the end: with speed -1 and length 2 the time begins at 2.
    state.time = state.speed < 0.0f ? state.length() : 0.0f;
    state.m_Started = false;
  }
  state.enabled = true;
  state.m_Queued = false;
}

void Animation::StopOthers(const AnimationState& keep, PlayMode mode) {
  for (auto& s : m_States) {
    // Queued states are passed over, so that starting another clip does not disturb them.
    if (s.get() == &keep || s->m_Queued) continue;
    if (mode == PlayMode::StopAll || s->layer == keep.layer) {
      s->enabled = false;
      s->time = 0.0f;
      s->weight = 0.0f;
      s->m_FadeRate = 0.0f;
    }
  }
}

bool Animation::Play(PlayMode mode) {
  if (!m_Clip) return false;
  return Play(m_Clip->GetName(), mode);
}

bool Animation::Play(std::string_view name, PlayMode mode) {
  AnimationState* state = GetState(name);
  if (state == nullptr || !state->m_Clip) return false;
  StopOthers(*state, mode);
  // Playing a playing state starts it over.
  state->enabled = false;
  Begin(*state);
  state->weight = 1.0f;
  // Ends a fade left from an earlier CrossFade or Blend, which would otherwise pull the weight
  // away from 1 in the next steps.
  state->m_FadeRate = 0.0f;
  return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
  AnimationState* target = GetState(name);
  if (target == nullptr || !target->m_Clip) return;
  // The rate is weight per second over the full range 0 to 1. With fadeLength 0.3 it is about
  // 3.33, so a state at weight 0.5 reaches 0 in 0.15 seconds. Rate 0 means no fade, and the
  // weights are set at once.
  const float rate = fadeLength > 0.0f ? 1.0f / fadeLength : 0.0f;
  for (auto& s : m_States) {
    if (s.get() == target || !s->enabled) continue;
    if (mode == PlayMode::StopAll || s->layer == target->layer) {
      s->m_TargetWeight = 0.0f;
      s->m_FadeRate = rate;
      s->m_StopAtZero = true;
      if (rate == 0.0f) {
        s->enabled = false;
        s->weight = 0.0f;
        s->time = 0.0f;
      }
    }
  }
  Begin(*target);
  target->m_TargetWeight = 1.0f;
  target->m_StopAtZero = false;
  target->m_FadeRate = rate;
  if (rate == 0.0f) target->weight = 1.0f;
}

// Leaves the other states alone. With m_StopAtZero off, a blend to weight 0 keeps the state
// playing.
void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
  AnimationState* target = GetState(name);
  if (target == nullptr || !target->m_Clip) return;
  Begin(*target);
  target->m_TargetWeight = std::clamp(targetWeight, 0.0f, 1.0f);
  target->m_StopAtZero = false;
  target->m_FadeRate = fadeLength > 0.0f ? 1.0f / fadeLength : 0.0f;
  if (target->m_FadeRate == 0.0f) target->weight = target->m_TargetWeight;
}

AnimationState* Animation::PlayQueued(std::string_view name, QueueMode mode, PlayMode playMode) {
  AnimationState* source = GetState(name);
  if (source == nullptr || !source->m_Clip) return nullptr;
  // A clone state, so the clip can follow itself.
  AnimationState& clone = AddState(source->m_Clip, std::string(name) + " - Queued Clone");
  clone.wrapMode = source->wrapMode;
  clone.speed = source->speed;
  clone.layer = source->layer;
  if (mode == QueueMode::PlayNow) {
    StopOthers(clone, playMode);
    clone.enabled = false;
    Begin(clone);
    clone.weight = 1.0f;
  } else {
    clone.enabled = false;
    // The clone stays disabled until Advance finds no enabled state and begins it.
    clone.m_Queued = true;
  }
  return &clone;
}

void Animation::Stop() {
  for (auto& s : m_States) {
    s->enabled = false;
    s->time = 0.0f;
    s->weight = 0.0f;
    s->m_FadeRate = 0.0f;
    // Without this, Advance would start a queued state after the stop, since nothing else would be
    // playing.
    s->m_Queued = false;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0.0f;
    s->weight = 0.0f;
    s->m_FadeRate = 0.0f;
  }
}

void Animation::Rewind() {
  for (auto& s : m_States) s->time = 0.0f;
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* s = GetState(name)) s->time = 0.0f;
}

// Weights are ignored: clips are applied in list order, so the last one wins where two write the
// same property. Times do not move and no clip events fire.
void Animation::Sample() {
  Scenode* root = node();
  if (root == nullptr) return;
  for (auto& s : m_States) {
    if (s->enabled && s->m_Clip) s->m_Clip->SampleAnimation(*root, s->clipTime());
  }
}

void Animation::Advance(float dt) {
  Scenode* root = node();
  if (!m_Enabled || root == nullptr || !root->activeInHierarchy()) return;
  if (!m_AutoPlayed) {
    // Set even if nothing starts, so a default clip assigned after the first active step does not
    // play by itself.
    m_AutoPlayed = true;
    if (playAutomatically && m_Clip && !isPlaying()) Play();
  }
  const AnimationState* strongest = nullptr;
  float strongestWeight = -1.0f;
  // Walks by index because an event receiver may add or remove states, which would invalidate
  // iterators.
  for (std::size_t i = 0; i < m_States.size(); ++i) {
    AnimationState& s = *m_States[i];
    if (!s.enabled || !s.m_Clip) continue;
    if (s.m_FadeRate > 0.0f) {
      const float step = s.m_FadeRate * dt;
      // The step is capped at the target: from 0.95 with a step of 0.1 the weight becomes exactly
      // 1. The equality test below depends on this.
      s.weight = s.weight < s.m_TargetWeight ? std::min(s.m_TargetWeight, s.weight + step)
                                             : std::max(s.m_TargetWeight, s.weight - step);
      if (s.weight == s.m_TargetWeight) s.m_FadeRate = 0.0f;
      if (s.m_StopAtZero && s.weight <= 0.0f) {
        s.enabled = false;
        s.time = 0.0f;
        continue;
      }
    }
    const float length = s.length();
    const WrapMode mode = Effective(s.wrapMode);
    // EventsPassed leaves out the starting time. On the first step the start is therefore moved
    // slightly outside the clip, so that an event at time 0 (or at the end, in reverse) still
    // fires.
    const float before = s.m_Started ? s.time : (s.speed >= 0.0f ? -1e-6f : s.time + 1e-6f);
    s.m_Started = true;
    s.time += dt * s.speed;
    bool finished = false;
    if (mode == WrapMode::Once && length >= 0.0f &&
        ((s.speed >= 0.0f && s.time >= length) || (s.speed < 0.0f && s.time <= 0.0f))) {
      // Clamped before events are collected: with length 1, a step from 0.98 to 1.03 ends at 1,
      // and an event at 1 fires.
      s.time = s.speed >= 0.0f ? length : 0.0f;
      finished = true;
    }
    m_EventScratch.clear();
    EventsPassed(*s.m_Clip, before, s.time, mode, m_EventScratch);
    if (!m_EventScratch.empty()) {
      // Receivers may change this component (stop, play, destroy): copy what is needed first.
      const Ref<AnimationClip> clip = s.m_Clip;
      std::vector<AnimationEvent> fired;
      for (const AnimationEvent* e : m_EventScratch) fired.push_back(*e);
      for (const AnimationEvent& e : fired) {
        if (IsDestroyed() || root->IsDestroyed()) return;
        SendAnimationEvent(*root, e, clip->GetName());
      }
      // A receiver that removed this state or an earlier one has shifted the list, so `s` or
      // `strongest` may be gone. The rest of the step is dropped, including the pose and the
      // queue.
      if (IsDestroyed() || i >= m_States.size() || m_States[i].get() != &s) return;
    }
    if (finished) {
      // The last frame is shown, then the state stops and rewinds.
      s.m_Clip->SampleAnimation(*root, s.time);
      s.enabled = false;
      s.time = 0.0f;
      s.weight = 0.0f;
      continue;
    }
    // A receiver may have stopped the state, hence the second test of `enabled`. On equal weights
    // the earlier state wins, and a state of weight 0 can still be chosen.
    if (s.enabled && s.weight > strongestWeight) {
      strongest = &s;
      strongestWeight = s.weight;
    }
  }
  if (strongest != nullptr) strongest->m_Clip->SampleAnimation(*root, strongest->clipTime());

  // Queued states start once nothing else plays.
  bool othersPlaying = false;
  for (const auto& s : m_States) othersPlaying = othersPlaying || s->enabled;
  if (!othersPlaying) {
    for (auto& s : m_States) {
      if (s->m_Queued) {
        Begin(*s);
        s->weight = 1.0f;
        // One queued state starts per step; the others wait until nothing is enabled again.
        break;
      }
    }
  }
}

}  // namespace vg::engine
