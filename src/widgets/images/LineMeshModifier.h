#pragma once
// Replaces the geometry of the UI graphic on its node with a band along a polyline: `Positions`
// (points in the graphic's local space), `Width` wide, closed back to the first point when
// `ClosePath`. Joints are mitred: each point is offset along its joint normal, which points into
// the turn (inwards on a convex outline of either winding), is zero where the line goes straight
// on and is the left normal at an open end. The joint normals are recomputed only when the points
// or the closing change; a new width only rebuilds the vertices. Main thread (the UI's mesh pass).

#include <cstddef>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/ui/Graphic.h"

namespace vg::widgets {

class LineMeshModifier final : public engine::BaseMeshEffect {
 public:
  // Two vertices a point (and one closing pair) must stay within one UI mesh.
  static constexpr std::size_t kMaxPoints = 16000;

  LineMeshModifier();

  const std::vector<engine::Vector3>& Positions() const { return m_Positions; }
  // Stores the points, marks the joints for recomputation and the graphic's vertices dirty. More
  // than kMaxPoints are refused with an error line.
  void SetPositions(std::vector<engine::Vector3> positions);
  float Width() const { return m_Width; }
  // A value approximately equal to the current one is ignored.
  void SetWidth(float width);
  bool ClosePath() const { return m_ClosePath; }
  void SetClosePath(bool closePath);
  // The graphic on this node (looked up once).
  engine::Graphic* Graphic();

  // Sets the joint flag to `recalculate` and marks the graphic's vertices dirty.
  void SetDirty(bool recalculate);
  // At least two points.
  bool IsValid() const { return m_Positions.size() >= 2; }
  // The joint offsets of the last recomputation, one per point.
  const std::vector<engine::Vector3>& CachedNormals() const { return m_CachedNormals; }

  void ModifyMesh(engine::VertexHelper& vh) override;

  // Scene data: "m_Positions", "m_Width", "m_ClosePath".
  std::vector<engine::Vector3> m_Positions;
  float m_Width = 2.0f;
  bool m_ClosePath = true;

 private:
  void RecalculateNormals();
  void MarkVerticesDirty();

  engine::Ref<engine::Graphic> m_Graphic;
  bool m_GraphicLookedUp = false;
  bool m_Dirty = true;
  std::vector<engine::Vector3> m_CachedNormals;
};

}  // namespace vg::widgets
