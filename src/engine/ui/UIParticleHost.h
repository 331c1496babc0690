#pragma once
// Stands in for the UI particle package: a component that draws the particle systems below its
// node inside a UI canvas. Code that changes a particle system's look asks it to pick up its
// particle systems again and to play them. Headless, it counts those requests.

#include "engine/scene/Component.h"

namespace vg::engine {

class UIParticleHost final : public Component {
 public:
  // Collects the particle systems below the node again.
  void RefreshParticles() { ++m_RefreshCount; }
  // Plays the collected particle systems.
  void Play() { ++m_PlayCount; }

  int refreshCount() const { return m_RefreshCount; }
  int playCount() const { return m_PlayCount; }

 private:
  int m_RefreshCount = 0;
  int m_PlayCount = 0;
};

}  // namespace vg::engine
