/*
 * Keeps a playing flag and a live count. Play, Stop and Clear go through one helper that acts on
 * the system itself and then, if asked, on the systems collected from the subtree below its node.
 */
#include "engine/render/ParticleSystem.h"

#include <vector>

#include "engine/scene/Scenode.h"

namespace vg::engine {

namespace {
// Depth first, a child before its own descendants. The start node's components are not collected,
// so the caller handles itself.
void CollectBelow(const Scenode& node, std::vector<ParticleSystem*>& out) {
  for (int i = 0; i < node.childCount(); ++i) {
    const Scenode* child = node.GetChild(i);
    child->GetComponents(out);
    CollectBelow(*child, out);
  }
}
}  // namespace

template <class Action>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Action action) {
  action(*this);
  if (!withChildren || node() == nullptr) return;
  std::vector<ParticleSystem*> below;
  CollectBelow(*node(), below);
  for (ParticleSystem* system : below) action(*system);
}

// Zero and negative counts are ignored; whether the system plays makes no difference.
void ParticleSystem::Emit(int count) {
  if (count > 0) m_ParticleCount += count;
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) { system.m_Playing = true; });
}

void ParticleSystem::Stop(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) { system.m_Playing = false; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& system) { system.m_ParticleCount = 0; });
}

}  // namespace vg::engine
