#pragma once
// A particle system, headless: whether it plays and how many particles are alive. Play, Stop
// and Clear reach the particle systems of the node's descendants too when asked, as the real
// engine's do.

#include "engine/scene/Component.h"

namespace vg::engine {

class ParticleSystem final : public Component {
 public:
  bool isPlaying() const { return m_Playing; }
  int particleCount() const { return m_ParticleCount; }
  // Adds live particles (what the simulation would do while playing).
  void Emit(int count);

  void Play(bool withChildren = true);
  // Stops emitting; live particles stay until they die or are cleared.
  void Stop(bool withChildren = true);
  // Removes every live particle.
  void Clear(bool withChildren = true);

 private:
  template <class Action>
  void ForSelfAndChildren(bool withChildren, Action action);

  bool m_Playing = false;
  int m_ParticleCount = 0;
};

}  // namespace vg::engine
