#include "engine/render/RendererTable.h"

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

template <class F>
void RendererTable::ForEachColumn(F&& f) {
  f(m_Renderers);
  f(m_Nodes);
  f(m_Poses);
  f(m_DrawLayers);
  f(m_Enabled);
  f(m_Untracked);
  f(m_Active);
  f(m_CenterX);
  f(m_CenterY);
  f(m_CenterZ);
  f(m_ExtentX);
  f(m_ExtentY);
  f(m_ExtentZ);
  f(m_Seen);
  f(m_Shown);
}

std::size_t RendererTable::Add(Renderer* renderer) {
  const std::size_t row = m_Renderers.size();
  ForEachColumn([](auto& column) { column.emplace_back(); });
  m_Renderers[row] = renderer;
  m_Nodes[row] = renderer->node();
  m_Poses[row] = kStale;
  m_DrawLayers[row] = kNotDrawn;
  m_Enabled[row] = renderer->enabled();
  m_Untracked[row] = !renderer->reportsBoundsChanges();
  m_Shown[row] = renderer->isVisible();
  ++m_Version;
  return row;
}

Renderer* RendererTable::Remove(std::size_t row) {
  const std::size_t last = m_Renderers.size() - 1;
  ForEachColumn([&](auto& column) {
    column[row] = column[last];
    column.pop_back();
  });
  ++m_Version;
  return row < last ? m_Renderers[row] : nullptr;
}

void RendererTable::MarkAllStale() {
  for (std::uint64_t& pose : m_Poses) pose = kStale;
}

void RendererTable::SetEnabled(std::size_t row, bool enabled) { m_Enabled[row] = enabled; }

void RendererTable::Sync() {
  // One look at each node; the columns are read through local pointers so that the loop keeps
  // many nodes' loads in flight (the nodes are spread over the heap).
  const std::size_t count = m_Renderers.size();
  const Scenode* const* nodes = m_Nodes.data();
  const std::uint64_t* poses = m_Poses.data();
  const std::uint8_t* untracked = m_Untracked.data();
  const std::uint8_t* enabled = m_Enabled.data();
  int* drawLayers = m_DrawLayers.data();
  std::uint64_t changes = 0;
  for (std::size_t row = 0; row < count; ++row) {
    const Scenode* node = nodes[row];
    const int layer = node->layer();
    if (node->poseVersion() != poses[row] || untracked[row]) Read(row);
    const bool drawn = enabled[row] && node->activeInHierarchy() && layer >= 0 && layer < 32;
    const int drawLayer = drawn ? layer : kNotDrawn;
    changes += drawLayer != drawLayers[row];
    drawLayers[row] = drawLayer;
  }
  m_Version += changes;
}

void RendererTable::Read(std::size_t row) {
  const Scenode* node = m_Nodes[row];
  const Bounds b = m_Renderers[row]->bounds();
  const bool moved = m_CenterX[row] != b.center.x || m_CenterY[row] != b.center.y ||
                     m_CenterZ[row] != b.center.z || m_ExtentX[row] != b.extents.x ||
                     m_ExtentY[row] != b.extents.y || m_ExtentZ[row] != b.extents.z;
  if (moved || m_Poses[row] == kStale) ++m_Version;
  m_CenterX[row] = b.center.x;
  m_CenterY[row] = b.center.y;
  m_CenterZ[row] = b.center.z;
  m_ExtentX[row] = b.extents.x;
  m_ExtentY[row] = b.extents.y;
  m_ExtentZ[row] = b.extents.z;
  m_Poses[row] = node->poseVersion();
}

Bounds RendererTable::bounds(std::size_t row) const {
  Bounds b;
  b.center = Vector3(m_CenterX[row], m_CenterY[row], m_CenterZ[row]);
  b.extents = Vector3(m_ExtentX[row], m_ExtentY[row], m_ExtentZ[row]);
  return b;
}

void RendererTable::Cull(const std::array<Plane, 6>& planes, int cullingMask,
                         std::vector<std::uint32_t>& out) const {
  // The same sums in the same order as the plane test on a Bounds, so that both agree exactly.
  const std::size_t count = m_Renderers.size();
  const float* cx = m_CenterX.data();
  const float* cy = m_CenterY.data();
  const float* cz = m_CenterZ.data();
  const float* ex = m_ExtentX.data();
  const float* ey = m_ExtentY.data();
  const float* ez = m_ExtentZ.data();
  const int* layers = m_DrawLayers.data();
  const auto mask = static_cast<std::uint32_t>(cullingMask);
  for (std::size_t row = 0; row < count; ++row) {
    const int layer = layers[row];
    if (layer == kNotDrawn || ((mask >> layer) & 1u) == 0) continue;
    bool inside = true;
    for (const Plane& plane : planes) {
      const Vector3& n = plane.normal;
      const float reach = std::fabs(n.x) * ex[row] + std::fabs(n.y) * ey[row] + std::fabs(n.z) * ez[row];
      const float distance = n.x * cx[row] + n.y * cy[row] + n.z * cz[row] + plane.distance;
      if (distance + reach < 0.0f) {
        inside = false;
        break;
      }
    }
    if (inside) out.push_back(static_cast<std::uint32_t>(row));
  }
}

}  // namespace vg::engine
