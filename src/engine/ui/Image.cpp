/*
 * Builds the vertices and triangles that draw a sprite over the node's rectangle. OnPopulateMesh
 * picks a generator by m_Type; the generator takes its rectangle from GetPixelAdjustedRect,
 * directly or through DrawingRect, and appends to the VertexHelper, mostly through AddQuad.
 * Lengths in sprite pixels are divided by a pixels-per-unit ratio to reach the rectangle's units,
 * and borders are then fitted by AdjustedBorders. The generators are const and read the sprite,
 * fill and type fields that the setters change, so a setter has to mark the graphic dirty for a
 * change to show.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteDataUtility.h"

namespace vg::engine {

namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

// Where a ray from `c` at `degrees` leaves `r` (c inside r or on its edge).
Vector2 RayToEdge(Vector2 c, float degrees, const Rect& r) {
  float dx = std::cos(degrees * kDeg2Rad);
  float dy = std::sin(degrees * kDeg2Rad);
  // Rounding can turn cos(90°) into a tiny negative number. For a centre on the left edge, that
  // would give a distance of 0 to that edge and stop the ray where it starts. Snapping to 0 takes
  // the axis out of the search.
  if (std::fabs(dx) < 1e-6f) dx = 0;
  if (std::fabs(dy) < 1e-6f) dy = 0;
  // The smallest distance to an edge the ray heads for wins. From (50, 50) in a 100 by 100
  // rectangle at the origin, 45 degrees gives about 70.7 on both axes and ends in the corner (100,
  // 100).
  float t = 1e30f;
  if (dx > 0) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < 0) t = std::min(t, (r.xMin() - c.x) / dx);
  if (dy > 0) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < 0) t = std::min(t, (r.yMin() - c.y) / dy);
  if (t > 1e29f) t = 0;
  return Vector2(c.x + dx * t, c.y + dy * t);
}

float Wrap360(float degrees) {
  // fmod keeps the sign of its argument, so a negative remainder gets one more turn: -90 becomes
  // 270, and 450 becomes 90.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d;
}
}  // namespace

void Image::SetSprite(Ref<Sprite> sprite) {
  // Both tests must agree before the call is skipped: a reference that compares equal but carries
  // another instance id is still stored.
  if (sprite == m_Sprite && sprite.GetInstanceID() == m_Sprite.GetInstanceID()) return;
  m_Sprite = std::move(sprite);
  SetAllDirty();
}

void Image::SetFillMethod(FillMethod method) {
  if (method == m_FillMethod) return;
  m_FillMethod = method;
  // An origin means a different edge or corner under each method, so the old number is not carried
  // over. Callers set the method first and the origin after it.
  m_FillOrigin = 0;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // NaN has to be caught here: it would fail both the "nearly empty" and the "full" comparison in
  // GenerateFilled and end up in the vertex positions.
  amount = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
  SetField(m_FillAmount, amount);
}

void Image::SetPixelsPerUnitMultiplier(float value) {
  // The lower bound keeps the multiplier above zero. NaN also ends as 0.01, since std::max returns
  // its first argument when the comparison fails.
  SetField(m_PixelsPerUnitMultiplier, std::max(0.01f, value));
}

// The number of sprite pixels per layout unit. A sprite of 200 pixels per unit on a canvas with
// reference 100 gives 2, so 64 pixels cover 32 units. Values of zero or less fall back to 100,
// which keeps the result usable as a divisor; without a sprite it is 1.
float Image::pixelsPerUnit() const {
  const Sprite* sprite = m_Sprite.Get();
  const float spritePixelsPerUnit = sprite != nullptr && sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
  float reference = 100.0f;
  if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit();
  if (reference <= 0) reference = 100.0f;
  return sprite != nullptr ? spritePixelsPerUnit / reference : 1.0f;
}

bool Image::hasBorder() const {
  const Sprite* sprite = m_Sprite.Get();
  // One side other than zero is enough to count as a border.
  return sprite != nullptr && sprite->border().sqrMagnitude() > 0;
}

void Image::SetNativeSize() {
  const Sprite* sprite = m_Sprite.Get();
  auto* rect = GetComponent<RectTransform>();
  if (sprite == nullptr || rect == nullptr) return;
  const float ppu = pixelsPerUnit();
  // Bringing the anchors together makes the size delta the full size, independent of the parent's
  // size.
  rect->SetAnchorMax(rect->anchorMin());
  rect->SetSizeDelta(Vector2(static_cast<float>(sprite->m_Width), static_cast<float>(sprite->m_Height)) / ppu);
  SetAllDirty();
}

float Image::preferredWidth() const {
  const Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return 0;
  // Sliced and tiled images can stretch or repeat their middle, so they ask for the sprite's
  // minimum size and not its full pixel width.
  if (m_Type == Type::Sliced || m_Type == Type::Tiled) return SpriteDataUtility::GetMinSize(sprite).x / pixelsPerUnit();
  return static_cast<float>(sprite->m_Width) / pixelsPerUnit();
}

float Image::preferredHeight() const {
  const Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return 0;
  if (m_Type == Type::Sliced || m_Type == Type::Tiled) return SpriteDataUtility::GetMinSize(sprite).y / pixelsPerUnit();
  return static_cast<float>(sprite->m_Height) / pixelsPerUnit();
}

// Fits the rectangle to the sprite's proportions by shortening one side. The space gained is split
// by the pivot, so the pivot point stays in place. A 200 by 100 sprite in a 100 by 100 rectangle
// with a centred pivot becomes 50 high and moves up by 25. Empty sprites or rectangles come back
// unfitted, since the ratios would divide by zero.
Rect Image::DrawingRect(bool preserveAspect) const {
  Rect r = GetPixelAdjustedRect();
  const Sprite* sprite = m_Sprite.Get();
  if (!preserveAspect || sprite == nullptr || sprite->m_Width <= 0 || sprite->m_Height <= 0 ||
      r.width <= 0 || r.height <= 0) {
    return r;
  }
  const Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
  const float spriteRatio = static_cast<float>(sprite->m_Width) / static_cast<float>(sprite->m_Height);
  const float rectRatio = r.width / r.height;
  if (spriteRatio > rectRatio) {
    const float oldHeight = r.height;
    r.height = r.width / spriteRatio;
    r.y += (oldHeight - r.height) * pivot.y;
  } else {
    const float oldWidth = r.width;
    r.width = r.height * spriteRatio;
    r.x += (oldWidth - r.width) * pivot.x;
  }
  return r;
}

void Image::AddQuad(VertexHelper& vh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) const {
  // Taken before any vertex is added, since the helper may already hold other quads and triangle
  // indices count from its first vertex. The corners run clockwise from the lower left.
  const int start = vh.currentVertCount();
  const Color32 c = VertexColor();
  vh.AddVert(Vector3(min.x, min.y, 0), c, Vector4(uvMin.x, uvMin.y, 0, 0));
  vh.AddVert(Vector3(min.x, max.y, 0), c, Vector4(uvMin.x, uvMax.y, 0, 0));
  vh.AddVert(Vector3(max.x, max.y, 0), c, Vector4(uvMax.x, uvMax.y, 0, 0));
  vh.AddVert(Vector3(max.x, min.y, 0), c, Vector4(uvMax.x, uvMin.y, 0, 0));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  // Generators only append, and some return without adding anything, so old geometry has to go
  // first.
  vh.Clear();
  if (m_Sprite.Get() == nullptr) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  switch (m_Type) {
    case Type::Simple:
      if (m_UseSpriteMesh) {
        GenerateSpriteMesh(vh, m_PreserveAspect);
      } else {
        GenerateSimple(vh, m_PreserveAspect);
      }
      break;
    case Type::Sliced:
      GenerateSliced(vh);
      break;
    case Type::Tiled:
      GenerateTiled(vh);
      break;
    case Type::Filled:
      GenerateFilled(vh);
      break;
  }
}

void Image::GenerateSimple(VertexHelper& vh, bool preserveAspect) const {
  const Rect r = DrawingRect(preserveAspect);
  const Vector4 uv = SpriteDataUtility::GetOuterUV(m_Sprite.Get());
  AddQuad(vh, r.min(), r.max(), Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

void Image::GenerateSpriteMesh(VertexHelper& vh, bool preserveAspect) const {
  const Sprite* sprite = m_Sprite.Get();
  const Vector3 boundSize = sprite->bounds().size();
  // Both sizes are divisors below; a sprite flat in either direction draws nothing.
  if (boundSize.x <= 0 || boundSize.y <= 0) return;
  // The sprite's outline is in world units around its pivot; its bounds map onto the drawing
  // rectangle's size and its pivot onto the node's pivot (the local origin; a fitted rectangle
  // keeps the pivot in place).
  const Rect r = DrawingRect(preserveAspect);
  const Vector2 rectPivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
  // Shifts the sprite's pivot to its place in the rectangle. With a sprite pivot of 0, a rectangle
  // pivot of 0.5 and a width of 100, the offset is 50, so the vertex at x = 0 lands at -50, the
  // left edge.
  const Vector2 drawOffset((rectPivot.x - sprite->m_PivotX) * r.width, (rectPivot.y - sprite->m_PivotY) * r.height);
  const std::vector<Vector2>& vertices = sprite->vertices();
  const std::vector<Vector2>& uvs = sprite->uv();
  const std::vector<std::uint16_t>& triangles = sprite->triangles();
  const Color32 c = VertexColor();
  const int base = vh.currentVertCount();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vector2 v = vertices[i];
    // A vertex without a matching texture coordinate gets (0, 0) instead of a read past the end.
    const Vector2 uv = i < uvs.size() ? uvs[i] : Vector2(0, 0);
    vh.AddVert(Vector3(v.x / boundSize.x * r.width - drawOffset.x,
                       v.y / boundSize.y * r.height - drawOffset.y, 0),
               c, Vector4(uv.x, uv.y, 0, 0));
  }
  // Leftover indices that don't make a full triangle are ignored.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    vh.AddTriangle(base + triangles[i], base + triangles[i + 1], base + triangles[i + 2]);
  }
}

Vector4 Image::AdjustedBorders(Vector4 border, const Rect& adjustedRect) const {
  const Rect original = rectTransform() ? rectTransform()->rect() : adjustedRect;
  // Reads the vector as an array, which relies on x, y, z and w lying next to each other in that
  // order. Entries axis and axis + 2 are then the two opposite sides: left and right for 0, bottom
  // and top for 1. The parameter is a copy, so the caller's borders stay as they were.
  float* b = &border.x;
  const float adjusted[2] = {adjustedRect.width, adjustedRect.height};
  const float originalSize[2] = {original.width, original.height};
  for (int axis = 0; axis < 2; ++axis) {
    // Pixel snapping may have resized the rect: the borders follow.
    if (originalSize[axis] != 0) {
      const float ratio = adjusted[axis] / originalSize[axis];
      b[axis] *= ratio;
      b[axis + 2] *= ratio;
    }
    // Borders wider than the rect shrink evenly so that they meet.
    const float combined = b[axis] + b[axis + 2];
    if (adjusted[axis] < combined && combined != 0) {
      // Borders of 60 and 60 on a width of 90 are scaled by 0.75 to 45 each, which leaves no
      // middle.
      const float ratio = adjusted[axis] / combined;
      b[axis] *= ratio;
      b[axis + 2] *= ratio;
    }
  }
  return border;
}

void Image::GenerateSliced(VertexHelper& vh) const {
  // With no border there is nothing to slice, so the sprite is stretched whole, without keeping
  // its proportions.
  if (!hasBorder()) {
    GenerateSimple(vh, false);
    return;
  }
  const Sprite* sprite = m_Sprite.Get();
  const Vector4 outer = SpriteDataUtility::GetOuterUV(sprite);
  const Vector4 inner = SpriteDataUtility::GetInnerUV(sprite);
  const float ppu = multipliedPixelsPerUnit();
  const Vector4 padding = SpriteDataUtility::GetPadding(sprite) / ppu;
  const Rect r = GetPixelAdjustedRect();
  const Vector4 border = AdjustedBorders(sprite->border() / ppu, r);
  const Vector2 origin = r.position();
  // Four grid lines per axis, from low to high: padding, border, border, padding. The uvs array
  // has the same order, so one index pair picks both the corners of a cell and its piece of the
  // texture.
  const Vector2 verts[4] = {origin + Vector2(padding.x, padding.y),
                            origin + Vector2(border.x, border.y),
                            origin + Vector2(r.width - border.z, r.height - border.w),
                            origin + Vector2(r.width - padding.z, r.height - padding.w)};
  const Vector2 uvs[4] = {{outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      // Cell (1, 1) is the middle; leaving it out draws a frame.
      if (!m_FillCenter && x == 1 && y == 1) continue;
      AddQuad(vh, Vector2(verts[x].x, verts[y].y), Vector2(verts[x + 1].x, verts[y + 1].y),
              Vector2(uvs[x].x, uvs[y].y), Vector2(uvs[x + 1].x, uvs[y + 1].y));
    }
  }
}

namespace {
// One row or column of tiles from `min` to `max`, `tile` long each: the start of tile i and, for
// the cut last one, how much of the texture span it keeps (1 for whole tiles).
struct TileRun {
  float min, max, tile;
  // A run from 0 to 250 with tiles of 100 counts 3, the last one cut. An empty run or a tile
  // without length counts 0, which also avoids the division.
  long count() const { return tile > 0 && max > min ? static_cast<long>(std::ceil((max - min) / tile)) : 0; }
  float start(long i) const { return min + static_cast<float>(i) * tile; }
  float end(long i) const { return std::min(start(i) + tile, max); }
  float uvEnd(long i, float uvMin, float uvMax) const {
    const float s = start(i);
    // A tile that fits keeps the full texture span. The third tile of that run starts at 200 and
    // has 50 of 100 left, so it ends halfway between uvMin and uvMax.
    if (s + tile <= max) return uvMax;
    return uvMin + (uvMax - uvMin) * (max - s) / tile;
  }
};
}  // namespace

void Image::GenerateTiled(VertexHelper& vh) const {
  const Sprite* sprite = m_Sprite.Get();
  const Vector4 outer = SpriteDataUtility::GetOuterUV(sprite);
  const Vector4 inner = SpriteDataUtility::GetInnerUV(sprite);
  const float ppu = multipliedPixelsPerUnit();
  const Vector4 spriteBorder = sprite->border();
  const Rect r = GetPixelAdjustedRect();
  if (r.width <= 0 || r.height <= 0) return;
  // A tile is the sprite without its borders, in layout units. The positions below count from the
  // rectangle's lower left corner, and `o` is added when a quad is made.
  float tileWidth = (static_cast<float>(sprite->m_Width) - spriteBorder.x - spriteBorder.z) / ppu;
  float tileHeight = (static_cast<float>(sprite->m_Height) - spriteBorder.y - spriteBorder.w) / ppu;
  const Vector4 border = AdjustedBorders(spriteBorder / ppu, r);
  const Vector2 uvMin(inner.x, inner.y);
  const Vector2 uvMax(inner.z, inner.w);
  const float xMin = border.x, xMax = r.width - border.z;
  const float yMin = border.y, yMax = r.height - border.w;
  // A sprite that is all border on this axis has no middle to repeat, so one tile covers the whole
  // span.
  if (tileWidth <= 0) tileWidth = xMax - xMin;
  if (tileHeight <= 0) tileHeight = yMax - yMin;
  const bool borders = hasBorder();
  // Keep under the mesh's vertex limit: grow the tiles evenly until the count fits.
  const double across = tileWidth > 0 ? std::ceil((xMax - xMin) / tileWidth) : 0;
  const double up = tileHeight > 0 ? std::ceil((yMax - yMin) / tileHeight) : 0;
  // With centre and borders, 10 by 5 tiles need 12 * 7 = 84 quads: 50 inside, 30 along the sides
  // and 4 corners. Without the centre, the sides and corners remain. Doubles keep a huge product
  // from overflowing.
  const double quads = m_FillCenter ? (borders ? (across + 2) * (up + 2) : across * up) : (across + up) * 2 + 4;
  if (quads > kMaxTiles) {
    // The number of inner tiles falls with the square of the growth, hence the root: at four times
    // the limit the tile sides about double.
    const float grow = static_cast<float>(std::sqrt(quads / kMaxTiles)) * 1.001f;
    tileWidth *= grow;
    tileHeight *= grow;
  }
  const TileRun columns{xMin, xMax, tileWidth};
  const TileRun rows{yMin, yMax, tileHeight};
  const Vector2 o = r.position();
  if (m_FillCenter) {
    for (long j = 0; j < rows.count(); ++j) {
      for (long i = 0; i < columns.count(); ++i) {
        AddQuad(vh, o + Vector2(columns.start(i), rows.start(j)), o + Vector2(columns.end(i), rows.end(j)), uvMin,
                Vector2(columns.uvEnd(i, uvMin.x, uvMax.x), rows.uvEnd(j, uvMin.y, uvMax.y)));
      }
    }
  }
  if (!borders) return;
  // The left and right strips use the same rows as the centre, so their tiles line up with it and
  // are cut at the same height. Across, each strip shows its border once.
  for (long j = 0; j < rows.count(); ++j) {
    const float y1 = rows.start(j), y2 = rows.end(j), v2 = rows.uvEnd(j, uvMin.y, uvMax.y);
    AddQuad(vh, o + Vector2(0, y1), o + Vector2(xMin, y2), Vector2(outer.x, uvMin.y), Vector2(uvMin.x, v2));
    AddQuad(vh, o + Vector2(xMax, y1), o + Vector2(r.width, y2), Vector2(uvMax.x, uvMin.y), Vector2(outer.z, v2));
  }
  for (long i = 0; i < columns.count(); ++i) {
    const float x1 = columns.start(i), x2 = columns.end(i), u2 = columns.uvEnd(i, uvMin.x, uvMax.x);
    AddQuad(vh, o + Vector2(x1, 0), o + Vector2(x2, yMin), Vector2(uvMin.x, outer.y), Vector2(u2, uvMin.y));
    AddQuad(vh, o + Vector2(x1, yMax), o + Vector2(x2, r.height), Vector2(uvMin.x, uvMax.y), Vector2(u2, outer.w));
  }
  // The corners are drawn once and not repeated; their sizes come from the fitted borders.
  AddQuad(vh, o, o + Vector2(xMin, yMin), Vector2(outer.x, outer.y), Vector2(uvMin.x, uvMin.y));
  AddQuad(vh, o + Vector2(xMax, 0), o + Vector2(r.width, yMin), Vector2(uvMax.x, outer.y), Vector2(outer.z, uvMin.y));
  AddQuad(vh, o + Vector2(0, yMax), o + Vector2(xMin, r.height), Vector2(outer.x, uvMax.y), Vector2(uvMin.x, outer.w));
  AddQuad(vh, o + Vector2(xMax, yMax), o + Vector2(r.width, r.height), Vector2(uvMax.x, uvMax.y), Vector2(outer.z, outer.w));
}

void Image::GenerateFilled(VertexHelper& vh) const {
  if (m_FillAmount < 0.001f) return;
  const Rect r = DrawingRect(m_PreserveAspect);
  const float amount = m_FillAmount;
  const Vector4 outer = SpriteDataUtility::GetOuterUV(m_Sprite.Get());
  // A point of the drawing rectangle to its place in the sprite's part of the texture.
  auto uvAt = [&](Vector2 p) {
    // A rectangle without width maps to the start of the texture span instead of dividing by zero.
    const float u = r.width > 0 ? (p.x - r.xMin()) / r.width : 0;
    const float v = r.height > 0 ? (p.y - r.yMin()) / r.height : 0;
    return Vector2(outer.x + (outer.z - outer.x) * u, outer.y + (outer.w - outer.y) * v);
  };
  if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) {
    Vector2 min = r.min();
    Vector2 max = r.max();
    const int axis = m_FillMethod == FillMethod::Horizontal ? 0 : 1;
    const float length = (axis == 0 ? r.width : r.height) * amount;
    // References to the two ends on the chosen axis, so one piece of code trims either direction.
    // With width 200, amount 0.25 and origin 0, high moves to low + 50; uvAt then cuts the texture
    // to the same quarter instead of squeezing it.
    float& low = axis == 0 ? min.x : min.y;
    float& high = axis == 0 ? max.x : max.y;
    if (m_FillOrigin == 1) {
      low = high - length;
    } else {
      high = low + length;
    }
    AddQuad(vh, min, max, uvAt(min), uvAt(max));
    return;
  }
  // A full image needs no fan. Below this point the swept angle is smaller than the full sweep, so
  // the fan's start and end directions differ.
  if (amount >= 1.0f) {
    AddQuad(vh, r.min(), r.max(), uvAt(r.min()), uvAt(r.max()));
    return;
  }
  // Radial: a fan around the centre point, from the start direction through the corners swept.
  Vector2 centre;
  float start = 0;  // the clockwise start direction, degrees counter-clockwise from +x
  float sweep = 360;
  // The origin indexes the four-entry tables below, so it has to stay within 0 to 3.
  const int origin = std::clamp(m_FillOrigin, 0, 3);
  if (m_FillMethod == FillMethod::Radial90) {
    sweep = 90;
    // The fan turns around a corner of the rectangle, and starts[] has the matching edge
    // direction. From the lower left corner, a clockwise fill begins at 90 degrees (up) and ends
    // at 0 (right).
    const Vector2 corners[] = {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())};
    const float starts[] = {90, 0, -90, 180};
    centre = corners[origin];
    start = starts[origin];
  } else if (m_FillMethod == FillMethod::Radial180) {
    sweep = 180;
    // The fan turns around the middle of a side. From the bottom, a clockwise fill begins at 180
    // degrees (left) and passes over the top to the right.
    const Vector2 middles[] = {Vector2(r.center().x, r.yMin()), Vector2(r.xMin(), r.center().y),
                               Vector2(r.center().x, r.yMax()), Vector2(r.xMax(), r.center().y)};
    const float starts[] = {180, 90, 0, -90};
    centre = middles[origin];
    start = starts[origin];
  } else {
    const float starts[] = {270, 0, 90, 180};
    centre = r.center();
    start = starts[origin];
  }
  // From the lower left corner with a 90 degree sweep, this moves the start from 90 to 0, and the
  // fill then turns up towards 90. A full circle keeps its start, as both directions begin on the
  // same line.
  if (!m_FillClockwise && sweep < 360) start -= sweep;  // the other end, turning the other way
  const float sign = m_FillClockwise ? -1.0f : 1.0f;
  const float reach = amount * sweep;
  // Points along the edge: the start, the corners inside the swept angle, the end.
  Vector2 points[6];
  // Angles count from the start in the direction of the fill, so they grow whichever way it turns.
  // Six entries suffice: the start, at most four corners and the end.
  float angles[6];
  int count = 0;
  points[count] = RayToEdge(centre, start, r);
  angles[count++] = 0;
  const Vector2 rectCorners[] = {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())};
  for (const Vector2& corner : rectCorners) {
    const Vector2 d = corner - centre;
    // A corner that is itself the centre, as in a 90 degree fill, has no direction.
    if (d.sqrMagnitude() < 1e-8f) continue;
    const float a = std::atan2(d.y, d.x) / kDeg2Rad;
    const float relative = Wrap360(sign * (a - start));
    // Corners in the start or end direction are left out, because the rays already give those
    // points. In a square filled clockwise from the lower left at 0.75, reach is 67.5: the upper
    // right corner at 45 is kept, the upper left at 0 and the lower right at 90 are not.
    if (relative > 0 && relative < reach) {
      points[count] = corner;
      angles[count++] = relative;
    }
  }
  points[count] = RayToEdge(centre, start + sign * reach, r);
  angles[count++] = reach;
  // Order by angle (insertion sort of at most six).
  for (int i = 1; i < count; ++i) {
    // The corners were visited in a fixed order, which a counter-clockwise fill meets in reverse.
    // Unsorted, the fan's triangles would overlap.
    for (int j = i; j > 0 && angles[j] < angles[j - 1]; --j) {
      std::swap(angles[j], angles[j - 1]);
      std::swap(points[j], points[j - 1]);
    }
  }
  const Color32 c = VertexColor();
  auto uv = [&](Vector2 p) { return Vector4(uvAt(p), 0, 0); };
  const int base = vh.currentVertCount();
  // The centre is vertex `base` and edge point i is base + 1 + i, so `count` points make count - 1
  // triangles.
  vh.AddVert(Vector3(centre.x, centre.y, 0), c, uv(centre));
  for (int i = 0; i < count; ++i) vh.AddVert(Vector3(points[i].x, points[i].y, 0), c, uv(points[i]));
  for (int i = 0; i + 1 < count; ++i) {
    // Clockwise winding as seen from the front, like the engine's quads.
    if (m_FillClockwise) {
      vh.AddTriangle(base, base + 1 + i, base + 2 + i);
    } else {
      // The edge points run counter-clockwise here, so the last two indices swap to keep the
      // triangles facing the same way.
      vh.AddTriangle(base, base + 2 + i, base + 1 + i);
    }
  }
}

}  // namespace vg::engine
