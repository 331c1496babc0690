#pragma once
// The settings asset holding the width / height ratio below which a display counts as full
// screen (resource "AspectFullFitterSettings"). Instance is the loaded asset, or, when the
// resources hold none, a transient hidden one with the default 1.0. Writing another ratio makes
// the screen adapter measure again, so every subscriber re-evaluates. Main thread.

#include "engine/scene/DataObject.h"

namespace vg::ui {

class AspectFullFitterSettings final : public engine::DataObject {
 public:
  static constexpr const char* kResourceName = "AspectFullFitterSettings";

  // The settings of the running runtime (loaded or made on first use).
  static AspectFullFitterSettings* Instance();

  float AspectRatio() const { return m_AspectRatio; }
  // Stores a value that differs beyond approximate equality and calls ScreenAdapter::ForceUpdate.
  void SetAspectRatio(float value);

  // The asset sets itself as the instance when it is loaded or created.
  void Awake() override;
  void OnDestroy() override;

  static void ClearStateWithoutRuntime();

  float m_AspectRatio = 1.0f;
};

}  // namespace vg::ui
