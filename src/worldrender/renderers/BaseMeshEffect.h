#pragma once
// The base of the mesh effects on a world renderer's node (shadow, outline): enabling,
// disabling and the animation system writing the node's properties mark the renderer's
// vertices dirty. ModifyColor of the base re-runs nothing: an effect that appends copies of
// the stream would otherwise grow it at every colour-only rebuild, so a colour-only rebuild
// becomes a geometry rebuild while an enabled effect does not handle colour itself
// (handlesColor() false, the default).

#include "engine/object/Object.h"
#include "engine/scene/Behaviour.h"
#include "worldrender/renderers/IMeshModifier.h"

namespace vg::worldrender {

class AdvancedRenderer;

class BaseMeshEffect : public engine::Behaviour, public IMeshModifier {
 public:
  // The AdvancedRenderer on the same node, cached once found; null when there is none.
  AdvancedRenderer* renderer();

  // Does nothing: see NeedsGeometryForColor.
  void ModifyColor(engine::VertexHelper& vh) override;
  // Whether ModifyColor keeps this effect's output right on its own.
  virtual bool handlesColor() const { return false; }
  // Enabled and not handling colour itself.
  bool NeedsGeometryForColor() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDidApplyAnimationProperties() override;

 private:
  engine::Ref<AdvancedRenderer> m_Renderer;
};

// A pixels-per-unit factor set in the scene; 1 while disabled.
class PixelsPerUnitModifier final : public engine::Behaviour, public IPixelsPerUnitModifier {
 public:
  float pixelsPerUnit() const override;
  // 0 or less becomes 0.0001; a change marks the renderer's vertices dirty.
  void SetPixelsPerUnit(float value);
  AdvancedRenderer* renderer();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDidApplyAnimationProperties() override;

 private:
  friend void RegisterRendererTypes();
  float m_PixelsPerUnit = 1;
  engine::Ref<AdvancedRenderer> m_Renderer;
};

}  // namespace vg::worldrender
