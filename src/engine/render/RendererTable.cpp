#include "engine/render/RendererTable.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {

template <class F>
void RendererTable::ForEachColumn(F&& f) {
  f(m_Renderers);
  f(m_Nodes);
  f(m_Enabled);
  f(m_Untracked);
  f(m_Dirty);
  f(m_Seen);
  f(m_Shown);
}

template <class F>
void RendererTable::ForEachCullColumn(F&& f) {
  f(m_LayerBits);
  f(m_CenterX);
  f(m_CenterY);
  f(m_CenterZ);
  f(m_ExtentX);
  f(m_ExtentY);
  f(m_ExtentZ);
}

void RendererTable::FitCullColumns() {
  const std::size_t padded = (m_Renderers.size() + kLanes - 1) / kLanes * kLanes;
  ForEachCullColumn([&](auto& column) { column.resize(padded); });
}

RendererTable::~RendererTable() {
  for (Scenode* node : m_Nodes) m_Watch.Unwatch(*node);
}

std::size_t RendererTable::Add(Renderer* renderer) {
  const std::size_t row = m_Renderers.size();
  ForEachColumn([](auto& column) { column.emplace_back(); });
  FitCullColumns();
  m_Renderers[row] = renderer;
  m_Nodes[row] = renderer->node();
  m_Enabled[row] = renderer->enabled();
  m_Untracked[row] = !renderer->reportsBoundsChanges();
  m_Shown[row] = renderer->isVisible();
  m_Watch.Watch(*m_Nodes[row]);
  MarkStale(row);
  ++m_Version;
  return row;
}

Renderer* RendererTable::Remove(std::size_t row) {
  m_Watch.Unwatch(*m_Nodes[row]);
  const std::size_t last = m_Renderers.size() - 1;
  ForEachColumn([&](auto& column) {
    column[row] = column[last];
    column.pop_back();
  });
  ForEachCullColumn([&](auto& column) {
    column[row] = column[last];
    column[last] = {};  // a padding row again: never drawn
  });
  FitCullColumns();
  ++m_Version;
  if (row == last) return nullptr;
  // The moved row's dirty flag came along; its listing (under its old index) did not.
  if (m_Dirty[row] != kClean) m_DirtyRows.push_back(static_cast<std::uint32_t>(row));
  return m_Renderers[row];
}

void RendererTable::MarkStale(std::size_t row) {
  if (m_Dirty[row] != kClean) return;
  m_Dirty[row] = kDirty;
  m_DirtyRows.push_back(static_cast<std::uint32_t>(row));
}

void RendererTable::MarkAllStale() {
  for (std::size_t row = 0; row < m_Renderers.size(); ++row) MarkStale(row);
}

void RendererTable::SetEnabled(std::size_t row, bool enabled) {
  m_Enabled[row] = enabled;
  MarkStale(row);
}

void RendererTable::MarkRenderersOf(const Scenode& node) {
  for (Component* component : node.components()) {
    const auto* renderer = dynamic_cast<const Renderer*>(component);
    if (renderer == nullptr || renderer->m_WorldIndex < 0) continue;
    const auto row = static_cast<std::size_t>(renderer->m_WorldIndex);
    if (row < m_Renderers.size() && m_Renderers[row] == renderer) MarkStale(row);
  }
}

void RendererTable::Sync() {
  m_Watch.Drain([this](Scenode& node) { MarkRenderersOf(node); });
  if (m_DirtyRows.empty()) return;
  // The list may name a row twice, or an index a removal left behind: each dirty row is read
  // once, and the rows of renderers that do not report their bounds stay listed for next time.
  m_Reading.swap(m_DirtyRows);
  const std::size_t count = m_Renderers.size();
  for (const std::uint32_t row : m_Reading) {
    if (row >= count || m_Dirty[row] != kDirty) continue;
    Read(row);
    m_Dirty[row] = kRead;
  }
  for (const std::uint32_t row : m_Reading) {
    if (row >= count || m_Dirty[row] != kRead) continue;
    if (m_Untracked[row]) {
      m_Dirty[row] = kDirty;
      m_DirtyRows.push_back(row);
    } else {
      m_Dirty[row] = kClean;
    }
  }
  m_Reading.clear();
}

void RendererTable::Read(std::size_t row) {
  const Scenode* node = m_Nodes[row];
  const Bounds b = m_Renderers[row]->bounds();
  const int layer = node->layer();
  const bool drawn = m_Enabled[row] && node->activeInHierarchy() && layer >= 0 && layer < 32;
  const std::uint32_t layerBit = drawn ? std::uint32_t{1} << layer : 0;
  const bool changed = m_CenterX[row] != b.center.x || m_CenterY[row] != b.center.y ||
                       m_CenterZ[row] != b.center.z || m_ExtentX[row] != b.extents.x ||
                       m_ExtentY[row] != b.extents.y || m_ExtentZ[row] != b.extents.z ||
                       m_LayerBits[row] != layerBit;
  if (changed) ++m_Version;
  m_CenterX[row] = b.center.x;
  m_CenterY[row] = b.center.y;
  m_CenterZ[row] = b.center.z;
  m_ExtentX[row] = b.extents.x;
  m_ExtentY[row] = b.extents.y;
  m_ExtentZ[row] = b.extents.z;
  m_LayerBits[row] = layerBit;
}

Bounds RendererTable::bounds(std::size_t row) const {
  Bounds b;
  b.center = Vector3(m_CenterX[row], m_CenterY[row], m_CenterZ[row]);
  b.extents = Vector3(m_ExtentX[row], m_ExtentY[row], m_ExtentZ[row]);
  return b;
}

void RendererTable::Cull(const std::array<Plane, 6>& planes, int cullingMask,
                         std::vector<std::uint32_t>& out) const {
  // Groups of kLanes rows (padding rows are never drawn): the layer filter and all six planes for
  // every row of a group without a branch, so that the compiler makes vector code of it, then the
  // rows kept, in order.
  struct Coefficients {
    float nx, ny, nz, ax, ay, az, d;
  };
  std::array<Coefficients, 6> coefficients;
  for (std::size_t p = 0; p < planes.size(); ++p) {
    const Vector3& n = planes[p].normal;
    coefficients[p] = {n.x, n.y, n.z, std::fabs(n.x), std::fabs(n.y), std::fabs(n.z), planes[p].distance};
  }
  const std::size_t padded = m_LayerBits.size();
  const float* cx = m_CenterX.data();
  const float* cy = m_CenterY.data();
  const float* cz = m_CenterZ.data();
  const float* ex = m_ExtentX.data();
  const float* ey = m_ExtentY.data();
  const float* ez = m_ExtentZ.data();
  const std::uint32_t* layerBits = m_LayerBits.data();
  const auto mask = static_cast<std::uint32_t>(cullingMask);
  for (std::size_t base = 0; base < padded; base += kLanes) {
    std::uint32_t keep[kLanes];
    for (std::size_t i = 0; i < kLanes; ++i) keep[i] = (layerBits[base + i] & mask) != 0;
    for (const Coefficients& k : coefficients) {
      for (std::size_t i = 0; i < kLanes; ++i) {
        const std::size_t row = base + i;
        // The same sums in the same order as the plane test on a Bounds, so that both agree exactly.
        const float reach = k.ax * ex[row] + k.ay * ey[row] + k.az * ez[row];
        const float distance = k.nx * cx[row] + k.ny * cy[row] + k.nz * cz[row] + k.d;
        keep[i] &= !(distance + reach < 0.0f);
      }
    }
    std::uint32_t any = 0;
    for (std::size_t i = 0; i < kLanes; ++i) any |= keep[i];
    if (any == 0) continue;
    for (std::size_t i = 0; i < kLanes; ++i) {
      if (keep[i]) out.push_back(static_cast<std::uint32_t>(base + i));
    }
  }
}

}  // namespace vg::engine
