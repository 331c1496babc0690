#pragma once
// The UI event system's selection state. Selecting a node sends Deselect to the old selection
// and Select to the new one; every frame the selected node gets UpdateSelected.

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

class EventSystem final : public Behaviour {
 public:
  // The most recently enabled event system, or nullptr.
  static EventSystem* current();

  Scenode* currentSelectedGameObject() const { return m_Selected.Get(); }
  bool alreadySelecting() const { return m_Selecting; }
  // Ignored while a selection change is under way (a handler selecting again).
  void SetSelectedGameObject(Scenode* selected);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Ref<Scenode> m_Selected;
  bool m_Selecting = false;
};

}  // namespace vg::engine
