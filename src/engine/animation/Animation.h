#pragma once
// The legacy animation component: clips by name, each with a state (time, speed, weight, wrap
// mode), played, cross-faded, queued, sampled and stopped. States advance in the runtime's
// animation step (after Update, before LateUpdate); the node is sampled from the strongest
// state, and clip events fire on the node's components as their times are passed.
//
// Wrap modes: Once (and Default) stop at the clip's end and rewind; ClampForever holds the last
// frame while playing on; Loop and PingPong keep playing. State time keeps growing while playing;
// the sampled clip time is wrapped.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Component.h"

namespace vg::engine {

enum class PlayMode { StopSameLayer = 0, StopAll = 4 };
enum class QueueMode { CompleteOthers = 0, PlayNow = 2 };

class AnimationState {
 public:
  const std::string& name() const { return m_Name; }
  const Ref<AnimationClip>& clip() const { return m_Clip; }
  bool enabled = false;
  float time = 0.0f;
  float speed = 1.0f;
  float weight = 0.0f;
  int layer = 0;
  WrapMode wrapMode = WrapMode::Default;
  float length() const { return m_Clip ? m_Clip->length() : 0.0f; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * length(); }
  // The time within the clip that is sampled now.
  float clipTime() const { return WrapClipTime(time, length(), wrapMode); }

 private:
  friend class Animation;
  std::string m_Name;
  Ref<AnimationClip> m_Clip;
  // Cross-fade: weight moves towards target at rate per second; stopAtZero disables at 0.
  float m_TargetWeight = 0.0f;
  float m_FadeRate = 0.0f;
  bool m_StopAtZero = false;
  bool m_Queued = false;
  bool m_Started = false;  // has advanced at least once since it began playing
};

class Animation final : public Component {
 public:
  Animation();
  ~Animation() override;

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }

  // The default clip (played by Play() without a name).
  const Ref<AnimationClip>& clip() const { return m_Clip; }
  void SetClip(Ref<AnimationClip> clip);
  bool playAutomatically = true;
  // Applied to states added afterwards whose clip has the Default wrap mode.
  WrapMode wrapMode = WrapMode::Default;

  // Adds (or replaces) the clip under a name.
  void AddClip(Ref<AnimationClip> clip, std::string_view name);
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(m_States.size()); }
  // Null for an unknown name.
  AnimationState* GetState(std::string_view name);
  AnimationState* operator[](std::string_view name) { return GetState(name); }
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return m_States; }

  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  // False for an unknown clip (nothing changes).
  bool Play(PlayMode mode = PlayMode::StopSameLayer);
  bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  // Fades the named state in and the others of its layer (or all) out over fadeLength seconds.
  void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  void Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
  // CompleteOthers: starts when every other state has stopped. PlayNow: starts at once.
  AnimationState* PlayQueued(std::string_view name, QueueMode mode = QueueMode::CompleteOthers,
                             PlayMode playMode = PlayMode::StopSameLayer);
  void Stop();
  void Stop(std::string_view name);
  void Rewind();
  void Rewind(std::string_view name);
  // Applies every enabled state's clip at its current time now.
  void Sample();

  // One step of the animation (the runtime's animation step calls it).
  void Advance(float deltaTime);

 private:
  void AttachedToNode() override;
  void DestroyNow() override;
  AnimationState& AddState(Ref<AnimationClip> clip, std::string_view name);
  void Begin(AnimationState& state);
  void StopOthers(const AnimationState& keep, PlayMode mode);

  bool m_Enabled = true;
  bool m_AutoPlayed = false;
  Ref<AnimationClip> m_Clip;
  std::vector<std::unique_ptr<AnimationState>> m_States;
  std::vector<const AnimationEvent*> m_EventScratch;
};

}  // namespace vg::engine
