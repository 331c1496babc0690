#pragma once
// Scene components that switch content on or off by device level without code. Each compares
// the current performance level with its configured level by its operation and applies the
// result to one target (the kinds below), at Start and at every level change while enabled:
//
//   configured level Unknown        -> off, whatever the operation (the level is not read)
//   Equals / NotEqual / Greater / Less -> current level =, !=, >, < configured level
//
// Applying runs UpdateAdditionalComponents (the base one plays or stops the particle systems
// and re-initialises or clears the UI skeleton graphics on the node and its active children)
// and then UpdateRenderer. Enabling again does not re-evaluate: a change made while disabled
// takes effect at the next level change. Main thread only.

#include <cstdint>
#include <vector>

#include "device/performance/PerformanceSuggestion.h"
#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class AdditionalCameraData;
class CanvasGroup;
class ParticleSystem;
class Renderer;
class SkeletonGraphic;
}  // namespace vg::engine

namespace vg::device {

void RegisterPerformanceAdaptiveTypes();

class PerformanceAdaptiveRenderer : public engine::Behaviour {
 public:
  using PerformanceLevel = PerformanceSuggestion::PerformanceLevel;
  enum class AdaptiveOperation : std::int32_t { Equals = 0, NotEqual = 1, Greater = 2, Less = 3 };

  AdaptiveOperation operation() const { return m_Operation; }
  // A different value re-evaluates at once; the same value does nothing.
  void SetOperation(AdaptiveOperation operation);
  PerformanceLevel renderingLevel() const { return m_RenderingLevel; }
  void SetRenderingLevel(PerformanceLevel level);

  // Evaluates the rule and applies it.
  void UpdateRendering();
  // The rule alone.
  static bool Evaluate(AdaptiveOperation operation, PerformanceLevel configured,
                       PerformanceLevel current);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  PerformanceAdaptiveRenderer() = default;
  virtual void UpdateAdditionalComponents(bool enable);
  virtual void UpdateRenderer(bool enable) = 0;

 private:
  friend void RegisterPerformanceAdaptiveTypes();
  void OnPerformanceLevelChanged(PerformanceLevel level);

  AdaptiveOperation m_Operation = AdaptiveOperation::Equals;
  PerformanceLevel m_RenderingLevel = PerformanceLevel::Unknown;
  engine::Delegate<void(PerformanceLevel)> m_OnPerformanceLevelCallback;
  bool m_Subscribed = false;

  // Scratch lists shared by every instance, refilled on each use.
  static std::vector<engine::ParticleSystem*> s_Particles;
  static std::vector<engine::SkeletonGraphic*> s_Skeletons;
};

// Post-processing of the camera on the same node (through the pipeline's camera data).
class PerformanceAdaptiveCameraRenderer final : public PerformanceAdaptiveRenderer {
 protected:
  void UpdateRenderer(bool enable) override;

 private:
  engine::Ref<engine::AdditionalCameraData> m_CameraData;
};

// `enabled` of every listed component (behaviours, renderers, colliders).
class PerformanceAdaptiveComponentRenderer final : public PerformanceAdaptiveRenderer {
 public:
  std::vector<engine::Ref<engine::Component>> m_Components;

 protected:
  void UpdateAdditionalComponents(bool) override {}
  void UpdateRenderer(bool enable) override;
};

// Only the bits of `layerMask` in the mask of the culling-mask manager on the same node.
class PerformanceAdaptiveCullingMask final : public PerformanceAdaptiveRenderer {
 public:
  int layerMask = 0;

 protected:
  void UpdateRenderer(bool enable) override;

 private:
  engine::Ref<engine::Component> m_Manager;
};

// The component's own node, activated or deactivated. Once deactivated the component hears no
// level change until something else activates the node again.
class PerformanceAdaptiveScenodeRenderer final : public PerformanceAdaptiveRenderer {
 protected:
  void UpdateAdditionalComponents(bool) override {}
  void UpdateRenderer(bool enable) override;
};

// `enabled` of every listed renderer.
class PerformanceAdaptiveGroupRenderer final : public PerformanceAdaptiveRenderer {
 public:
  std::vector<engine::Ref<engine::Renderer>> m_Renderers;

 protected:
  void UpdateRenderer(bool enable) override;
};

// The canvas group on the same node: alpha 1 or 0, raycast blocking as the result.
class PerformanceAdaptiveUIRenderer final : public PerformanceAdaptiveRenderer {
 protected:
  void UpdateRenderer(bool enable) override;

 private:
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
};

}  // namespace vg::device
