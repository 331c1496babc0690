#pragma once
// What a component on a world renderer's node does to the renderer's vertex stream while the
// renderer rebuilds: ModifyMesh after a geometry rebuild, ModifyColor after a colour-only one.
// Not the UI's mesh modifier: world renderers also tell colour-only rebuilds apart.

namespace vg::engine {
class VertexHelper;
}

namespace vg::worldrender {

class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(engine::VertexHelper& vh) = 0;
  virtual void ModifyColor(engine::VertexHelper& vh) = 0;
  // True when a colour-only rebuild cannot keep this modifier's output right: the renderer
  // then rebuilds the geometry instead.
  virtual bool NeedsGeometryForColor() const { return false; }
};

// Supplies the pixels-per-unit factor that texts and effects divide by.
class IPixelsPerUnitModifier {
 public:
  virtual ~IPixelsPerUnitModifier() = default;
  virtual float pixelsPerUnit() const = 0;
};

}  // namespace vg::worldrender
