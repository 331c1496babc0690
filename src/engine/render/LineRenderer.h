#pragma once
// A line through points: in world space or in the node's space, optionally closed into a loop,
// with widths and colours from start to end (or a width curve and a colour gradient) and a
// texture mode for how the texture runs along it.

#include <span>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace vg::engine {

enum class LineTextureMode { Stretch, Tile, DistributePerSegment, RepeatPerSegment };
enum class LineAlignment { View, TransformZ };

class LineRenderer final : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(m_Positions.size()); }
  // Growing adds points at the origin; shrinking drops the last ones. Negative counts as 0.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (error logged), as the engine does.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::span<const Vector3> positions);
  const std::vector<Vector3>& positions() const { return m_Positions; }

  bool loop = false;
  bool useWorldSpace = true;
  float widthMultiplier = 1.0f;
  // Over the line's length, 0..1; a start and end width set both ends of it.
  AnimationCurve widthCurve = AnimationCurve::Constant(0, 1, 1);
  float startWidth() const { return widthCurve.Evaluate(0) * widthMultiplier; }
  float endWidth() const { return widthCurve.Evaluate(1) * widthMultiplier; }
  void SetWidths(float start, float end);
  Gradient colorGradient;
  Color startColor() const { return colorGradient.Evaluate(0); }
  Color endColor() const { return colorGradient.Evaluate(1); }
  void SetColors(const Color& start, const Color& end);
  LineTextureMode textureMode = LineTextureMode::Stretch;
  LineAlignment alignment = LineAlignment::View;
  int numCornerVertices = 0;
  int numCapVertices = 0;

  // Along the line (through the loop's closing segment too), in the line's space.
  float length() const;
  // The width and colour at a fraction 0..1 of the length.
  float WidthAt(float t) const { return widthCurve.Evaluate(t) * widthMultiplier; }
  Color ColorAt(float t) const { return colorGradient.Evaluate(t); }
  // U coordinates of the texture at each point, per the texture mode (Tile in world units,
  // over the width as the engine does for a square texture).
  std::vector<float> TextureU() const;

  // Around the points (and the widest width), in the node's space; a world-space line's
  // bounds are computed from its world points.
  Bounds localBounds() const override;

 private:
  std::vector<Vector3> m_Positions;
};

}  // namespace vg::engine
