#pragma once
// The runtime's animation step: legacy animations, animators and particle systems advance once
// per frame, after Update and the routines and before LateUpdate, by the frame's scaled time
// (particle systems may use the real time). Components join when they are added to a node and
// leave when destroyed; a component added during the step first moves in the next frame. The
// world puts its "Animation" phase right after the runtime's "Routines" when it is made.

#include <vector>

#include "engine/loop/Runtime.h"

namespace vg::engine {

class Animation;
class Animator;
class ParticleSystem;

class SimulationWorld final : public RuntimeExtension {
 public:
  explicit SimulationWorld(Runtime& runtime);
  ~SimulationWorld() override;
  static SimulationWorld& Current();
  static SimulationWorld* Find();

  void Add(Animation* animation);
  void Remove(Animation* animation);
  void Add(Animator* animator);
  void Remove(Animator* animator);
  void Add(ParticleSystem* system);
  void Remove(ParticleSystem* system);

  void Advance(float deltaTime, float unscaledDeltaTime);

 private:
  template <class T>
  static void Step(std::vector<T*>& list, std::vector<T*>& scratch, float dt, float unscaled);

  Runtime& m_Runtime;
  FrameLoop::PhaseId m_Phase = 0;
  std::vector<Animation*> m_Animations;
  std::vector<Animator*> m_Animators;
  std::vector<ParticleSystem*> m_Particles;
  std::vector<Animation*> m_AnimationScratch;
  std::vector<Animator*> m_AnimatorScratch;
  std::vector<ParticleSystem*> m_ParticleScratch;
};

}  // namespace vg::engine
