#pragma once
// A state-machine animator: a controller's parameters, states and transitions, played by the
// animator. Parameters (float, int, bool, trigger) are set by name or by hash; each update the
// current state's time advances by the animator's speed, transitions whose conditions hold fire
// (a trigger they use is consumed), clip events fire on the node's components, and state
// behaviours hear enter, update and exit. Every state entered is recorded (playedStates) for
// inspection. Animators advance in the runtime's animation step.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Component.h"

namespace vg::engine {

class Animator;

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  int nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorStateTransition {
  // Empty: from any state.
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  // Normalised time of the source state at which the transition may fire.
  float exitTime = 1.0f;
  float duration = 0.0f;
};

struct AnimatorStateInfo {
  int shortNameHash = 0;
  int fullPathHash = 0;
  float normalizedTime = 0.0f;
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& info, int layer) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& info, int layer) {}
};

struct AnimatorStateDefinition {
  std::string name;
  Ref<AnimationClip> clip;
  float speed = 1.0f;
  bool loop = false;
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

// The controller asset: one layer ("Base Layer") of states; the first state is the default.
class RuntimeAnimatorController final : public DataObject {
 public:
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorStateDefinition> states;
  std::vector<AnimatorStateTransition> transitions;

  void AddParameter(std::string_view name, AnimatorControllerParameterType type);
  AnimatorStateDefinition& AddState(std::string_view name, Ref<AnimationClip> clip, bool loop = false);
  const AnimatorStateDefinition* FindState(int shortNameHash) const;
  // Every clip its states use, once each, in state order.
  std::vector<Ref<AnimationClip>> animationClips() const;
};

class Animator final : public Component {
 public:
  // The engine's name hash (CRC-32 of the UTF-8 name), stable across runs.
  static int StringToHash(std::string_view name);

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  const Ref<RuntimeAnimatorController>& runtimeAnimatorController() const { return m_Controller; }
  // Rebinds: parameters take their defaults and the default state starts.
  void SetRuntimeAnimatorController(Ref<RuntimeAnimatorController> controller);
  float speed = 1.0f;
  bool applyRootMotion = false;

  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }

  // Unknown names (and parameters of another type) are ignored with a warning, as the engine
  // does ("Parameter 'x' does not exist.").
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int hash, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int hash) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int hash, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int hash) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int hash, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int hash) const;
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int hash);
  bool IsParameterControlledByCurve(std::string_view) const { return false; }

  // Plays a state now (normalizedTime < 0 keeps the current time when it is that state).
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
  void Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);
  void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1,
                 float normalizedTime = 0.0f);
  void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                            float fixedTime = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const { return m_TransitionLeft > 0.0f; }
  // Parameters back to their defaults, the default state from its start.
  void Rebind();
  // Advances by deltaTime (the runtime's animation step calls it with the frame's time).
  void Update(float deltaTime);

  // Names of the states entered, oldest first (bounded to the last 256).
  const std::vector<std::string>& playedStates() const { return m_Played; }

 private:
  struct ParameterValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  void AttachedToNode() override;
  void DestroyNow() override;
  int FindParameter(int hash, AnimatorControllerParameterType type, const char* what) const;
  const AnimatorStateDefinition* CurrentState() const;
  int IndexOf(int shortNameHash) const;
  void Enter(int stateIndex, float normalizedTime, float fade);
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  AnimatorStateInfo InfoOf(const AnimatorStateDefinition* state, float time) const;

  bool m_Enabled = true;
  Ref<RuntimeAnimatorController> m_Controller;
  std::vector<ParameterValue> m_Values;
  int m_StateIndex = -1;
  float m_Time = 0.0f;
  bool m_Started = false;
  float m_TransitionLeft = 0.0f;
  std::vector<std::string> m_Played;
  std::vector<const AnimationEvent*> m_EventScratch;
};

}  // namespace vg::engine
