#pragma once
// A developer overlay with the measured frame rate and frame time in a corner of the screen.
// The start-up is debug-only: the root object drops it unless the build runs in debug mode. The
// label text is formatted once per update interval; the GUI pass scales the GUI matrix to the
// reference resolution and draws one label. Main thread only.

#include <string>

#include "core/startup/SystemBase.h"
#include "core/startup/SystemStartup.h"
#include "engine/imgui/GUI.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace vg::device {

enum class FrameRateCounterAnchorPosition : int { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3 };

class FrameRateCounterStartup final : public core::SystemStartup {
 public:
  engine::Vector2 m_ReferenceResolution{1920.0f, 1080.0f};
  float m_UpdateInterval = 0.5f;
  FrameRateCounterAnchorPosition m_AnchorPosition = FrameRateCounterAnchorPosition::TopLeft;

  engine::Vector2 referenceResolution() const { return m_ReferenceResolution; }
  float updateInterval() const { return m_UpdateInterval; }
  FrameRateCounterAnchorPosition anchorPosition() const { return m_AnchorPosition; }

  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;
};

class FrameRateCounterSystem final : public core::SystemBase {
 public:
  static constexpr const char* kFpsLabel = "<color={0}>{1:.2f}</color> FPS\n{2:.2f} <color=#8080ff>MS</color>";

  void Init(const FrameRateCounterStartup& startup);

  void OnStart() override;
  void OnUpdate() override;
  void OnGUI() override;
  void OnDestroyed() override;

  static const char* GetFpsTagColor(float fps);
  void UpdateAnchorPosition();

  const std::string& labelText() const { return m_FpsLabel.text; }
  const engine::Rect& position() const { return m_Position; }

  // The shared style (font size 30, a 16 x 16 white background at alpha 0.9, point-filtered),
  // made on first use.
  struct Styles {
    static engine::GUIStyle& frameRateStyle();
    static engine::Ref<engine::Texture2D> CreateSolidTexture(const engine::Color& color, int width, int height);
    static void Dispose();
  };

 private:
  engine::Vector2 m_ReferenceResolution{1920.0f, 1080.0f};
  float m_UpdateInterval = 0.5f;
  FrameRateCounterAnchorPosition m_AnchorPosition = FrameRateCounterAnchorPosition::TopLeft;
  float m_LastInterval = 0;
  int m_Frames = 0;
  engine::Rect m_Position{0, 0, 100, 100};
  engine::GUIContent m_FpsLabel;
};

// Registers the counter's start-up (debug-only, order 0) and system. Idempotent.
void RegisterFrameRateCounterTypes();

}  // namespace vg::device
