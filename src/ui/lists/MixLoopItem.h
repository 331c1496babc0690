#pragma once
// One pooled item of a grid list with a detail row (MixLoopDataContent): the list hands it an
// entry and its index, places it by anchored position and shows or hides it through the canvas
// group on its node. The scripts fill the two callbacks: the update callback receives the entry
// and the index counted from 0; the visibility callback receives true on Show, false on Hide.

#include <functional>

#include "core/messaging/ScriptValue.h"
#include "engine/object/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace vg::engine {
class CanvasGroup;
}

namespace vg::ui {

// The index of an entry, as a plain record.
struct MixItemData {
  int index = 0;
};

class MixLoopItem final : public engine::UIBehaviour {
 public:
  using UpdateCallback = std::function<void(const core::ScriptValue& entry, int index)>;
  using ActiveCallback = std::function<void(bool visible)>;

  // Each replaces its callback (an empty function drops it).
  void AddOnItemUpdateListener(UpdateCallback callback) { _onItemUpdate = std::move(callback); }
  void AddOnActiveChgListener(ActiveCallback callback) { _onActiveChg = std::move(callback); }

  // Calls the update callback with the entry and `index`, then stores the index. A failing
  // callback's error reaches the caller.
  void SetData(const core::ScriptValue& data, int index);
  void SetPos(float x, float y);
  // Canvas group visible, interactable and blocking, then the visibility callback with true.
  void Show();
  // Canvas group invisible, not interactable, not blocking, then the callback with false.
  void Hide();
  // The visibility callback alone.
  void ChangeState(bool visible);

  int index() const { return _index; }
  // The canvas group of the node (remembered once found; added when the node has none).
  engine::CanvasGroup* canvasGroup();

  void OnDestroy() override;

 private:
  void ApplyGroup(bool visible);

  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  int _index = 0;
  UpdateCallback _onItemUpdate;
  ActiveCallback _onActiveChg;
};

}  // namespace vg::ui
