#pragma once
// The one entry through which windows and scripts reach the UI root. Every operation except
// UpdateDefaultMaterial fails with a null-reference error "UIRoot is not initialized." while
// no root is registered. The root, the full-screen flag and the image-loading helper's slot
// belong to the runtime (a runtime ended and made again starts with none of them).

#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "ui/windows/UICanvasType.h"

namespace vg::ui {

class UIRoot;
class UIView;
class UIPanel;

class UIManager {
 public:
  // The registered root, or null.
  static UIRoot* root();
  // The image-loading helper of the widgets, which registers itself here; only held.
  static engine::Object* loadImageHelper();
  static void SetLoadImageHelper(engine::Object* helper);

  static void OpenView(UIView* view);
  static void CloseView(UIView* view);
  static UIView* FindView(const std::string& name);
  static UIPanel* FindWaitRecyleView(const std::string& name);
  static std::vector<UIView*> GetAllViews(UICanvasType type, bool* found = nullptr);
  static void StoreAllViews();
  static void RestoreAllViews();
  static void ShowAllViews();
  static void HideAllViews();
  static void SetInteractable(bool interactable);
  static void DestroyAllViews(UICanvasType type);
  static void DestroyAllViewsWithLongDuration(UICanvasType type);
  static void HideAllLayer();
  static void ShowAllLayer();
  static void HideCanvasLayer(UICanvasType type);
  static void SetCanvasLayerHide(UICanvasType type);
  static void SetCanvasLayerShow(UICanvasType type);
  static void SetVisualBlock(bool block);
  // The reference resolution of the canvas scaler on the root; (750, 1334) without one.
  static engine::Vector2 GetDesignResolution();
  // Makes the shader "UI/Default", when it exists, the default canvas material's.
  static void UpdateDefaultMaterial();

  // The ratio below which a display counts as full screen.
  static float FullScreenRatio();

  // The root's registration (a later root replaces an earlier one) and its end.
  static void SetRoot(UIRoot* root);
  static void ForgetRoot(UIRoot* root);
  // The runtime's full-screen flag (UIRoot::IsFull).
  static bool IsFull();
  static void SetIsFull(bool full);
  // The process reset: empties the copy used without a runtime.
  static void ClearStateWithoutRuntime();

 private:
  static UIRoot& Root();
};

}  // namespace vg::ui
