/*
 * Describes the animation classes to the shared type registry, tying each to its base class and a
 * string name. A chained Field call binds a name to a member pointer; the controller and both
 * particle classes are entered without fields, so none of their data is described here.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/ParticleSystemRenderer.h"
#include "engine/object/TypeRegistry.h"

namespace vg::engine {

void RegisterAnimationTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<AnimationClip, DataObject>("AnimationClip")
      .Field("frameRate", &AnimationClip::frameRate)
      .Field("legacy", &AnimationClip::legacy);
  types.Register<RuntimeAnimatorController, DataObject>("RuntimeAnimatorController");
  types.Register<ParticleSystem, Component>("ParticleSystem");
  types.Register<ParticleSystemRenderer, Renderer>("ParticleSystemRenderer");
  types.Register<Animation, Component>("Animation").Field("playAutomatically", &Animation::playAutomatically);
  types.Register<Animator, Component>("Animator").Field("speed", &Animator::speed);
}

}  // namespace vg::engine
