#pragma once
// The base of the world renderers that build their own mesh. The mesh is rebuilt from the
// renderer's size and look; setters mark what changed, and the rebuild clears the marks.
// Headless, the rebuild only clears them.

#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

class AdvancedRenderer : public engine::Behaviour {
 public:
  const engine::Vector2& size() const { return m_Size; }
  // Marks the vertices dirty when the size changes.
  void SetSize(const engine::Vector2& size);

  bool isVerticesDirty() const { return m_VerticesDirty; }
  bool isMaterialDirty() const { return m_MaterialDirty; }
  void SetVerticesDirty() { m_VerticesDirty = true; }
  void SetMaterialDirty() { m_MaterialDirty = true; }
  // Builds the mesh from the current state and clears the marks.
  void Rebuild();

 protected:
  AdvancedRenderer() = default;

 private:
  engine::Vector2 m_Size{0, 0};
  bool m_VerticesDirty = false;
  bool m_MaterialDirty = false;
};

}  // namespace vg::worldrender
