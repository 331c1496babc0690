/*
 * Gives Lua access to one clip state of an animation without holding a pointer to it. Of makes a
 * handle only if the clip exists at that moment; from then on each property goes through Live,
 * which rejects a nil handle and has State find the clip by name again. A failed lookup leaves as
 * an exception, so the accessors need no null checks.
 */
#include "scripting/binding/AnimationStateHandle.h"

#include "scripting/binding/SharedHandle.h"

namespace vg::scripting {

std::shared_ptr<AnimationStateHandle> AnimationStateHandle::Of(engine::Animation* animation, std::string_view name) {
  if (animation == nullptr || animation->GetState(name) == nullptr) return nullptr;
  return std::make_shared<AnimationStateHandle>(*animation, std::string(name));
}

engine::AnimationState& AnimationStateHandle::State() const {
  engine::Animation* animation = m_Animation.Get();
  if (animation == nullptr) {
    // The weak reference still gives the instance id here, though the object is gone.
    throw LuaError("the Animation of state \"" + m_Name + "\" has been destroyed (instance id " +
                   std::to_string(m_Animation.GetInstanceID()) + ")");
  }
  engine::AnimationState* state = animation->GetState(m_Name);
  if (state == nullptr) throw LuaError("the Animation has no clip \"" + m_Name + "\" any more");
  // Meant for the access at hand: a kept reference would miss the checks above once the animation
  // or clip goes away.
  return *state;
}

namespace {
using Handle = std::shared_ptr<AnimationStateHandle>;

engine::AnimationState& Live(const Handle& self) {
  if (!self) throw LuaArgumentError("self is nil (use ':' to call a method)");
  return self->State();
}
std::string Name(const Handle& self) {
  // The name is stored in the handle and needs no lookup; this call makes reading the name of a
  // dead state fail like the other properties.
  Live(self);
  return self->name();
}
float Time(const Handle& self) { return Live(self).time; }
void SetTime(const Handle& self, float time) { Live(self).time = time; }
float Speed(const Handle& self) { return Live(self).speed; }
void SetSpeed(const Handle& self, float speed) { Live(self).speed = speed; }
float Weight(const Handle& self) { return Live(self).weight; }
void SetWeight(const Handle& self, float weight) { Live(self).weight = weight; }
bool Enabled(const Handle& self) { return Live(self).enabled; }
void SetEnabled(const Handle& self, bool enabled) { Live(self).enabled = enabled; }
int Layer(const Handle& self) { return Live(self).layer; }
void SetLayer(const Handle& self, int layer) { Live(self).layer = layer; }
float Length(const Handle& self) { return Live(self).length(); }
float NormalizedTime(const Handle& self) { return Live(self).normalizedTime(); }
void SetNormalizedTime(const Handle& self, float t) { Live(self).SetNormalizedTime(t); }
}  // namespace

void BindAnimationStateHandle() {
  // name and length are given no setter, so scripts can only read them.
  BindSharedHandle<AnimationStateHandle>("AnimationState")
      .Property<&Name>("name")
      .Property<&Time, &SetTime>("time")
      .Property<&Speed, &SetSpeed>("speed")
      .Property<&Weight, &SetWeight>("weight")
      .Property<&Enabled, &SetEnabled>("enabled")
      .Property<&Layer, &SetLayer>("layer")
      .Property<&Length>("length")
      .Property<&NormalizedTime, &SetNormalizedTime>("normalizedTime");
}

}  // namespace vg::scripting
