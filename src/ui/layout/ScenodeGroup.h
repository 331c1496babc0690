#pragma once
// Shows exactly one object of a list (tabs, states): SetObjectActive(i) activates the i-th and
// deactivates the others, HideAll deactivates them all. Asking for the object already shown
// does nothing; after HideAll any index shows again.

#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class Scenode;
}

namespace vg::ui {

class ScenodeGroup final : public engine::Behaviour {
 public:
  const std::vector<engine::Ref<engine::Scenode>>& objects() const { return m_Objects; }
  void SetObjects(std::vector<engine::Ref<engine::Scenode>> objects) { m_Objects = std::move(objects); }
  // The index shown, -1 when none is.
  int lastIndex() const { return _lastIndex; }

  // Nothing for a negative index, one past the list or the index already shown.
  void SetObjectActive(int index);
  void HideAll();

 private:
  friend void RegisterMeshShapeTypes();
  std::vector<engine::Ref<engine::Scenode>> m_Objects;
  int _lastIndex = -1;
};

}  // namespace vg::ui
