/*
 * Runs a one-layer state machine over animation clips. The controller asset holds the definitions,
 * while each animator keeps its own run state: parameter values, the index of the current state
 * and its time in seconds. Rebind pairs the values with the controller's parameters by position,
 * so a parameter added later is out of reach until it runs again. Play, the cross-fades and the
 * transitions tested in Update all go through Enter, which swaps the state and tells the
 * behaviours.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/animation/SimulationWorld.h"
#include "engine/log/Guarded.h"
#include "engine/log/Logger.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {
// Each entry is one byte value after eight single-bit steps, lowest bit first. For 128, seven
// shifts bring the bit down to 1 and the eighth yields 0xEDB88320.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::size_t kPlayedLimit = 256;
}  // namespace

// The table is built once, on the first call. Reading the name as unsigned char keeps bytes above
// 127 from sign-extending. Hashes may be negative: "123456789" gives 0xCBF43926, which is below
// zero as an int.
int Animator::StringToHash(std::string_view name) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : name) crc = table[(crc ^ c) & 0xFFu] ^ (crc >> 8);
  return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int hash = Animator::StringToHash(name);
  return hash == shortNameHash || hash == fullPathHash;
}

// ---- RuntimeAnimatorController ----

void RuntimeAnimatorController::AddParameter(std::string_view name, AnimatorControllerParameterType type) {
  // The hash is stored here because lookups compare nameHash, not the name, so an entry pushed in
  // by hand must set it too. With duplicate names the first entry wins.
  AnimatorControllerParameter p;
  p.name = std::string(name);
  p.nameHash = Animator::StringToHash(name);
  p.type = type;
  parameters.push_back(std::move(p));
}

// The returned reference points into the states vector, so the next AddState may invalidate it;
// finish setting up one state before adding another.
AnimatorStateDefinition& RuntimeAnimatorController::AddState(std::string_view name,
                                                            Ref<AnimationClip> clip, bool loop) {
  AnimatorStateDefinition state;
  state.name = std::string(name);
  state.clip = std::move(clip);
  state.loop = loop;
  states.push_back(std::move(state));
  return states.back();
}

const AnimatorStateDefinition* RuntimeAnimatorController::FindState(int shortNameHash) const {
  for (const AnimatorStateDefinition& s : states) {
    if (Animator::StringToHash(s.name) == shortNameHash ||
        Animator::StringToHash("Base Layer." + s.name) == shortNameHash) {
      return &s;
    }
  }
  return nullptr;
}

std::vector<Ref<AnimationClip>> RuntimeAnimatorController::animationClips() const {
  std::vector<Ref<AnimationClip>> out;
  for (const AnimatorStateDefinition& s : states) {
    if (!s.clip) continue;
    bool seen = false;
    for (const auto& c : out) seen = seen || c == s.clip;
    if (!seen) out.push_back(s.clip);
  }
  return out;
}

// ---- Animator ----

void Animator::AttachedToNode() { SimulationWorld::Current().Add(this); }

void Animator::DestroyNow() {
  if (SimulationWorld* world = SimulationWorld::Find()) world->Remove(this);
  Component::DestroyNow();
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  static const std::vector<AnimatorControllerParameter> kNone;
  const RuntimeAnimatorController* c = m_Controller.Get();
  return c ? c->parameters : kNone;
}

void Animator::SetRuntimeAnimatorController(Ref<RuntimeAnimatorController> controller) {
  m_Controller = std::move(controller);
  Rebind();
}

// The index is cleared before Enter runs, so the state being left gets no OnStateExit. After a
// controller swap this is needed, since the old index would otherwise pick an unrelated state from
// the new controller.
void Animator::Rebind() {
  m_Values.clear();
  m_StateIndex = -1;
  m_Time = 0.0f;
  m_TransitionLeft = 0.0f;
  const RuntimeAnimatorController* c = m_Controller.Get();
  if (c == nullptr) return;
  for (const AnimatorControllerParameter& p : c->parameters) {
    m_Values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  }
  if (!c->states.empty()) Enter(0, 0.0f, 0.0f);
}

// Returns the slot index in m_Values, or -1 after a warning that names the calling method through
// `what`. Stopping at the shorter of the two lists keeps the index valid for both. On -1 the
// setters change nothing and the getters return 0 or false.
int Animator::FindParameter(int hash, AnimatorControllerParameterType type, const char* what) const {
  const auto& params = parameters();
  for (std::size_t i = 0; i < params.size() && i < m_Values.size(); ++i) {
    if (params[i].nameHash == hash) {
      if (params[i].type != type) {
        Debug::LogWarning(fmt::format("Animator.{}: parameter '{}' is of another type.", what,
                                      params[i].name));
        return -1;
      }
      return static_cast<int>(i);
    }
  }
  Debug::LogWarning(fmt::format("Animator.{}: parameter hash {} does not exist.", what, hash));
  return -1;
}

void Animator::SetFloat(int hash, float value) {
  if (int i = FindParameter(hash, AnimatorControllerParameterType::Float, "SetFloat"); i >= 0) m_Values[static_cast<std::size_t>(i)].f = value;
}
float Animator::GetFloat(int hash) const {
  const int i = FindParameter(hash, AnimatorControllerParameterType::Float, "GetFloat");
  return i >= 0 ? m_Values[static_cast<std::size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(int hash, int value) {
  if (int i = FindParameter(hash, AnimatorControllerParameterType::Int, "SetInteger"); i >= 0) m_Values[static_cast<std::size_t>(i)].i = value;
}
int Animator::GetInteger(int hash) const {
  const int i = FindParameter(hash, AnimatorControllerParameterType::Int, "GetInteger");
  return i >= 0 ? m_Values[static_cast<std::size_t>(i)].i : 0;
}
void Animator::SetBool(int hash, bool value) {
  if (int i = FindParameter(hash, AnimatorControllerParameterType::Bool, "SetBool"); i >= 0) m_Values[static_cast<std::size_t>(i)].b = value;
}
bool Animator::GetBool(int hash) const {
  const int i = FindParameter(hash, AnimatorControllerParameterType::Bool, "GetBool");
  return i >= 0 && m_Values[static_cast<std::size_t>(i)].b;
}
void Animator::SetTrigger(int hash) {
  if (int i = FindParameter(hash, AnimatorControllerParameterType::Trigger, "SetTrigger"); i >= 0) m_Values[static_cast<std::size_t>(i)].b = true;
}
void Animator::ResetTrigger(int hash) {
  if (int i = FindParameter(hash, AnimatorControllerParameterType::Trigger, "ResetTrigger"); i >= 0) m_Values[static_cast<std::size_t>(i)].b = false;
}

const AnimatorStateDefinition* Animator::CurrentState() const {
  const RuntimeAnimatorController* c = m_Controller.Get();
  if (c == nullptr || m_StateIndex < 0 || m_StateIndex >= static_cast<int>(c->states.size())) return nullptr;
  return &c->states[static_cast<std::size_t>(m_StateIndex)];
}

int Animator::IndexOf(int shortNameHash) const {
  const RuntimeAnimatorController* c = m_Controller.Get();
  if (c == nullptr) return -1;
  const AnimatorStateDefinition* s = c->FindState(shortNameHash);
  return s ? static_cast<int>(s - c->states.data()) : -1;
}

// Normalised time isn't wrapped: a looping 2 s clip at 5 s reports 2.5. A state without a clip, or
// with one of zero length, reports 0 instead of dividing by zero.
AnimatorStateInfo Animator::InfoOf(const AnimatorStateDefinition* state, float time) const {
  AnimatorStateInfo info;
  if (state == nullptr) return info;
  info.shortNameHash = StringToHash(state->name);
  info.fullPathHash = StringToHash("Base Layer." + state->name);
  info.length = state->clip ? state->clip->length() : 0.0f;
  info.normalizedTime = info.length > 0.0f ? time / info.length : 0.0f;
  info.speed = state->speed;
  info.loop = state->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return InfoOf(CurrentState(), m_Time); }

// Exit handlers run while m_StateIndex still names the old state; enter handlers run last, once
// the new index, time and fade are set. Entering the current state again goes through both.
// normalizedTime is a fraction of the new clip: 0.5 of a 2 s clip sets m_Time to 1 s.
void Animator::Enter(int stateIndex, float normalizedTime, float fade) {
  if (const AnimatorStateDefinition* old = CurrentState()) {
    const AnimatorStateInfo info = InfoOf(old, m_Time);
    for (const auto& behaviour : old->behaviours) {
      GuardedCall(this, [&] { behaviour->OnStateExit(*this, info, 0); });
    }
  }
  m_StateIndex = stateIndex;
  const AnimatorStateDefinition* state = CurrentState();
  if (state == nullptr) return;
  const float length = state->clip ? state->clip->length() : 0.0f;
  m_Time = normalizedTime * length;
  m_Started = false;
  // The fade is a countdown in seconds that IsInTransition reports. No blending hangs on it: from
  // here on Update samples the new state alone.
  m_TransitionLeft = fade;
  m_Played.push_back(state->name);
  if (m_Played.size() > kPlayedLimit) m_Played.erase(m_Played.begin());
  const AnimatorStateInfo info = InfoOf(state, m_Time);
  for (const auto& behaviour : state->behaviours) {
    GuardedCall(this, [&] { behaviour->OnStateEnter(*this, info, 0); });
  }
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int, float normalizedTime) {
  const int index = IndexOf(stateHash);
  if (index < 0) {
    Debug::LogWarning(fmt::format("Animator.Play: state hash {} could not be found.", stateHash));
    return;
  }
  // A negative time leaves the current state running untouched and starts any other state from 0.
  // The default of 0, by contrast, does restart the current state.
  if (normalizedTime < 0.0f) {
    if (index == m_StateIndex) return;
    normalizedTime = 0.0f;
  }
  Enter(index, normalizedTime, 0.0f);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int, float normalizedTime) {
  const int index = IndexOf(StringToHash(stateName));
  if (index < 0) {
    Debug::LogWarning(fmt::format("Animator.CrossFade: state '{}' could not be found.", stateName));
    return;
  }
  const AnimatorStateDefinition* current = CurrentState();
  // The fade is a share of the clip being left: 0.25 of a 2 s clip is 0.5 s, and without a clip it
  // is zero.
  const float length = current && current->clip ? current->clip->length() : 0.0f;
  Enter(index, std::max(0.0f, normalizedTime), std::max(0.0f, normalizedDuration) * length);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int, float fixedTime) {
  const int index = IndexOf(StringToHash(stateName));
  if (index < 0) {
    Debug::LogWarning(fmt::format("Animator.CrossFadeInFixedTime: state '{}' could not be found.", stateName));
    return;
  }
  const RuntimeAnimatorController* c = m_Controller.Get();
  const auto& target = c->states[static_cast<std::size_t>(index)];
  const float length = target.clip ? target.clip->length() : 0.0f;
  // The fade is already in seconds, but Enter takes the offset as a fraction of the target clip:
  // 0.5 s into a 2 s clip is passed as 0.25.
  Enter(index, length > 0.0f ? std::max(0.0f, fixedTime) / length : 0.0f, std::max(0.0f, seconds));
}

// All conditions must hold, and an empty list holds at once. A parameter that is missing or has no
// value slot makes the result false, without the warning that FindParameter gives.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  const auto& params = parameters();
  for (const AnimatorCondition& c : t.conditions) {
    const int hash = StringToHash(c.parameter);
    std::size_t i = 0;
    while (i < params.size() && params[i].nameHash != hash) ++i;
    if (i >= params.size() || i >= m_Values.size()) return false;
    const ParameterValue& v = m_Values[i];
    const float number = params[i].type == AnimatorControllerParameterType::Float ? v.f
                                                                                  : static_cast<float>(v.i);
    switch (c.mode) {
      case AnimatorConditionMode::If: if (!v.b) return false; break;
      case AnimatorConditionMode::IfNot: if (v.b) return false; break;
      case AnimatorConditionMode::Greater: if (!(number > c.threshold)) return false; break;
      case AnimatorConditionMode::Less: if (!(number < c.threshold)) return false; break;
      case AnimatorConditionMode::Equals: if (number != c.threshold) return false; break;
      case AnimatorConditionMode::NotEqual: if (number == c.threshold) return false; break;
    }
  }
  return true;
}

// Order matters: time moves first, then clip events fire, the pose is sampled, behaviours hear the
// update, and transitions are tested last, against the new time.
void Animator::Update(float deltaTime) {
  if (!m_Enabled || node() == nullptr || !node()->activeInHierarchy()) return;
  const RuntimeAnimatorController* controller = m_Controller.Get();
  const AnimatorStateDefinition* state = CurrentState();
  if (controller == nullptr || state == nullptr) return;
  const float dt = deltaTime * speed * state->speed;
  // On the first update of a state entered at its start, the interval begins a hair below 0, so an
  // event at exactly 0 isn't on its edge.
  const float before = m_Started ? m_Time : -1e-6f;
  m_Started = true;
  m_Time += dt;
  // The fade runs on plain deltaTime, not dt, so neither the animator's speed nor the state's
  // changes how long it lasts.
  m_TransitionLeft = std::max(0.0f, m_TransitionLeft - deltaTime);
  const float length = state->clip ? state->clip->length() : 0.0f;
  if (!state->loop && length > 0.0f) m_Time = std::min(m_Time, length);

  if (state->clip) {
    const WrapMode mode = state->loop ? WrapMode::Loop : WrapMode::ClampForever;
    m_EventScratch.clear();
    EventsPassed(*state->clip, before, m_Time, mode, m_EventScratch);
    if (!m_EventScratch.empty()) {
      // The scratch list holds pointers to events it doesn't own, and handlers may run any code,
      // so events and clip name are copied before the first is sent.
      std::vector<AnimationEvent> fired;
      for (const AnimationEvent* e : m_EventScratch) fired.push_back(*e);
      const std::string clipName = state->clip->GetName();
      for (const AnimationEvent& e : fired) {
        if (IsDestroyed() || node() == nullptr) return;
        SendAnimationEvent(*node(), e, clipName);
      }
      if (IsDestroyed()) return;
      // A handler may have called Play, so the state is fetched again and the pose comes from the
      // one now current.
      state = CurrentState();
      if (state == nullptr) return;
    }
    if (state->clip) state->clip->SampleAnimation(*node(), WrapClipTime(m_Time, state->clip->length(), state->loop ? WrapMode::Loop : WrapMode::ClampForever));
  }
  {
    const AnimatorStateInfo info = InfoOf(state, m_Time);
    for (const auto& behaviour : state->behaviours) {
      GuardedCall(this, [&] { behaviour->OnStateUpdate(*this, info, 0); });
    }
  }
  // One transition per update, in the controller's order.
  const float normalized = length > 0.0f ? m_Time / length : 0.0f;
  for (const AnimatorStateTransition& t : controller->transitions) {
    if (!t.from.empty() && t.from != state->name) continue;
    // An any-state transition is skipped while its target is playing; otherwise it would restart
    // that state on each update its conditions held. A transition that names its source may still
    // lead back to it.
    if (t.from.empty() && t.to == state->name) continue;
    if (t.hasExitTime && normalized < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    const int target = IndexOf(StringToHash(t.to));
    if (target < 0) continue;
    // Triggers the transition used are consumed.
    const auto& params = parameters();
    // By now the transition is sure to fire, so a failed condition or unknown target has left its
    // triggers set. Clearing comes before Enter, so a trigger set by an OnStateEnter handler
    // survives.
    for (const AnimatorCondition& c : t.conditions) {
      const int hash = StringToHash(c.parameter);
      for (std::size_t i = 0; i < params.size() && i < m_Values.size(); ++i) {
        if (params[i].nameHash == hash && params[i].type == AnimatorControllerParameterType::Trigger) {
          m_Values[i].b = false;
        }
      }
    }
    Enter(target, 0.0f, t.duration);
    break;
  }
}

}  // namespace vg::engine
