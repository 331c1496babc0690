#pragma once
// The world's renderers in compact arrays, one row per renderer (its world index): what culling
// reads every frame (the world bounds, the layer it is drawn on, or none) beside the node's pose
// count they were read at, and the per-frame visibility flags.
//
// Sync() brings the rows up to date: a row's box is read again from its renderer when the node's
// pose count moved, when the row was marked stale (the renderer's own bounds changed, or the
// sources every renderer's bounds may come from), or always for a renderer that does not report
// its bounds changes; the layer it is drawn on follows the node's layer and active flag and the
// renderer's enabled flag. Rows that did not move cost one look at their node.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"

namespace vg::engine {

class Renderer;
class Scenode;

class RendererTable {
 public:
  // The layer of a row that no camera draws (disabled, inactive node, layer out of 0..31).
  static constexpr int kNotDrawn = -1;

  std::size_t size() const { return m_Renderers.size(); }
  Renderer* renderer(std::size_t row) const { return m_Renderers[row]; }
  const std::vector<Renderer*>& renderers() const { return m_Renderers; }

  // Appends a row (stale) and returns its index.
  std::size_t Add(Renderer* renderer);
  // Moves the last row into `row`; returns the renderer moved (null when `row` was the last).
  Renderer* Remove(std::size_t row);
  void MarkStale(std::size_t row) { m_Poses[row] = kStale; }
  void MarkAllStale();
  void SetEnabled(std::size_t row, bool enabled);

  void Sync();
  // Counts the changes of what culling reads: rows added, removed, or read with a new box or
  // layer. A culling of unchanged rows with the same planes and mask finds the same rows.
  std::uint64_t version() const { return m_Version; }
  // Appends to `out` the rows drawn on a layer in `cullingMask` whose box is inside or crosses
  // every plane (as GeometryUtility::TestPlanesAABB), in row order. Reads the rows as they are:
  // Sync first.
  void Cull(const std::array<Plane, 6>& planes, int cullingMask, std::vector<std::uint32_t>& out) const;
  Bounds bounds(std::size_t row) const;

  // Seen by a camera this frame, and visible (the renderer's last notice).
  std::vector<std::uint8_t>& seen() { return m_Seen; }
  std::vector<std::uint8_t>& shown() { return m_Shown; }

 private:
  static constexpr std::uint64_t kStale = ~std::uint64_t{0};  // never a pose count
  void Read(std::size_t row);
  template <class F>
  void ForEachColumn(F&& f);

  std::uint64_t m_Version = 1;
  std::vector<Renderer*> m_Renderers;
  std::vector<const Scenode*> m_Nodes;
  std::vector<std::uint64_t> m_Poses;
  std::vector<int> m_DrawLayers;
  std::vector<std::uint8_t> m_Enabled;
  std::vector<std::uint8_t> m_Untracked;
  std::vector<std::uint8_t> m_Active;
  // The world boxes, one column per component.
  std::vector<float> m_CenterX, m_CenterY, m_CenterZ;
  std::vector<float> m_ExtentX, m_ExtentY, m_ExtentZ;
  std::vector<std::uint8_t> m_Seen;
  std::vector<std::uint8_t> m_Shown;
};

}  // namespace vg::engine
