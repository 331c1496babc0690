#pragma once
// The UI framework's entry: the persistent UI root and the windows open on it, kept per
// runtime (a runtime ended and made again starts with no root and no open window).
//
// UIRoot is the component of the root object of every window (its node carries the canvas and
// its scaler); it registers itself when it wakes and survives scene loads. Windows opened while
// no root exists stay where they are.

#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"

namespace vg::ui {

class UIView;

class UIRoot final : public engine::Behaviour {
 public:
  void Awake() override;
  void OnDestroy() override;
  // The node of a layer under the root, created on first use.
  engine::Scenode* LayerNode(std::string_view layer);
};

class UIManager {
 public:
  // The UI root, or null before one has woken.
  static UIRoot* root();
  // Windows open now, in the order they were opened.
  static std::vector<UIView*> OpenViews();

  static void SetRoot(UIRoot* root);
  static void AddOpen(UIView* view);
  static void RemoveOpen(UIView* view);
  // The process reset: empties the copy used without a runtime.
  static void ClearStateWithoutRuntime();
};

}  // namespace vg::ui
