#pragma once
// The world's renderers in compact arrays, one row per renderer (its world index): what culling
// reads every frame (the world bounds, the layer it is drawn on as a mask bit, or none) and the
// per-frame visibility flags.
//
// The table watches each row's node (PoseWatch): Sync() reads again only the rows marked dirty,
// that is rows just added, rows whose node (or an ancestor) moved or changed its layer or
// activity, rows whose renderer's enabled flag or own bounds changed, every row when the sources
// every renderer's bounds may come from changed, and, every frame, the rows of renderers that do
// not report their bounds changes. Rows that did not change cost nothing.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/scene/PoseWatch.h"

namespace vg::engine {

class Renderer;
class Scenode;

class RendererTable {
 public:
  RendererTable() = default;
  RendererTable(const RendererTable&) = delete;
  RendererTable& operator=(const RendererTable&) = delete;
  // Lets go of every row's node.
  ~RendererTable();

  std::size_t size() const { return m_Renderers.size(); }
  Renderer* renderer(std::size_t row) const { return m_Renderers[row]; }
  const std::vector<Renderer*>& renderers() const { return m_Renderers; }

  // Appends a row (stale) and returns its index.
  std::size_t Add(Renderer* renderer);
  // Moves the last row into `row`; returns the renderer moved (null when `row` was the last).
  Renderer* Remove(std::size_t row);
  // The row is read again at the next Sync.
  void MarkStale(std::size_t row);
  void MarkAllStale();
  void SetEnabled(std::size_t row, bool enabled);

  void Sync();
  // Rows that the next Sync reads (each dirty row once; some may be listed twice).
  std::size_t pendingRows() const { return m_DirtyRows.size(); }
  // Counts the changes of what culling reads: rows added, removed, or read with a new box or
  // layer. A culling of unchanged rows with the same planes and mask finds the same rows.
  std::uint64_t version() const { return m_Version; }
  // Appends to `out` the rows drawn on a layer in `cullingMask` whose box is inside or crosses
  // every plane (as GeometryUtility::TestPlanesAABB, the same sums in the same order), in row
  // order. Reads the rows as they are: Sync first.
  void Cull(const std::array<Plane, 6>& planes, int cullingMask, std::vector<std::uint32_t>& out) const;
  Bounds bounds(std::size_t row) const;

  // Seen by a camera this frame, and visible (the renderer's last notice).
  std::vector<std::uint8_t>& seen() { return m_Seen; }
  std::vector<std::uint8_t>& shown() { return m_Shown; }

 private:
  // m_Dirty: clean, dirty (listed in m_DirtyRows), or read in the running Sync.
  enum : std::uint8_t { kClean = 0, kDirty = 1, kRead = 2 };
  void Read(std::size_t row);
  void MarkRenderersOf(const Scenode& node);
  // The columns culling reads are padded with rows never drawn to a multiple of kLanes rows.
  static constexpr std::size_t kLanes = 8;
  template <class F>
  void ForEachColumn(F&& f);
  template <class F>
  void ForEachCullColumn(F&& f);
  void FitCullColumns();

  std::uint64_t m_Version = 1;
  PoseWatch m_Watch;
  std::vector<Renderer*> m_Renderers;
  std::vector<Scenode*> m_Nodes;
  // 1 << the layer the row is drawn on; 0 for a row no camera draws (disabled, inactive node,
  // layer out of 0..31).
  std::vector<std::uint32_t> m_LayerBits;
  std::vector<std::uint8_t> m_Enabled;
  std::vector<std::uint8_t> m_Untracked;
  std::vector<std::uint8_t> m_Dirty;
  std::vector<std::uint32_t> m_DirtyRows;
  std::vector<std::uint32_t> m_Reading;  // kept for its capacity
  // The world boxes, one column per component.
  std::vector<float> m_CenterX, m_CenterY, m_CenterZ;
  std::vector<float> m_ExtentX, m_ExtentY, m_ExtentZ;
  std::vector<std::uint8_t> m_Seen;
  std::vector<std::uint8_t> m_Shown;
};

}  // namespace vg::engine
