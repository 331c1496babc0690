#pragma once
// The UI event system: the current one (the most recently enabled), its input modules, the
// selection, and raycasts across every enabled raycaster.
//
// Each frame (Update) it lets its input modules update, activates the first supported module
// that asks to be active (or keeps the current one), and has the current module process input.
// Without any input module it still sends UpdateSelected to the selected node.
// Selecting a node sends Deselect to the old selection and Select to the new one.

#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {

class BaseInputModule;

class EventSystem final : public UIBehaviour {
 public:
  // The most recently enabled event system, or nullptr.
  static EventSystem* current();

  BaseInputModule* currentInputModule() const;
  // Picks up the input modules on this node again (modules call it when enabled or disabled).
  void UpdateModules();

  int pixelDragThreshold = 10;
  bool sendNavigationEvents = true;
  Ref<Scenode> firstSelectedGameObject;

  Scenode* currentSelectedGameObject() const { return m_Selected.Get(); }
  bool alreadySelecting() const { return m_Selecting; }
  // Ignored while a selection change is under way (a handler selecting again).
  void SetSelectedGameObject(Scenode* selected, BaseEventData* pointer = nullptr);

  // Every enabled raycaster's hits for the pointer, nearest first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  // Whether the pointer (-1: the mouse) is over a UI node, per the current input module.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  bool ReceivesFrameCalls() const override { return true; }

 private:
  void ChangeModule(BaseInputModule* module);

  Ref<Scenode> m_Selected;
  bool m_Selecting = false;
  std::vector<Ref<BaseInputModule>> m_Modules;
  Ref<BaseInputModule> m_CurrentInputModule;
};

}  // namespace vg::engine
