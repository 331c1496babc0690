/*
 * Tracks when a mesh is out of date; sizes are compared exactly, so setting the same size again
 * marks nothing.
 */
#include "worldrender/AdvancedRenderer.h"

namespace vg::worldrender {

void AdvancedRenderer::SetSize(const engine::Vector2& size) {
  if (size.x == m_Size.x && size.y == m_Size.y) return;
  m_Size = size;
  SetVerticesDirty();
}

void AdvancedRenderer::Rebuild() {
  m_VerticesDirty = false;
  m_MaterialDirty = false;
}

}  // namespace vg::worldrender
