#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace vg::engine {

namespace {
constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

// Where a ray from `c` at `degrees` leaves `r` (c inside r or on its edge).
Vector2 RayToEdge(Vector2 c, float degrees, const Rect& r) {
  float dx = std::cos(degrees * kDeg2Rad);
  float dy = std::sin(degrees * kDeg2Rad);
  if (std::fabs(dx) < 1e-6f) dx = 0;
  if (std::fabs(dy) < 1e-6f) dy = 0;
  float t = 1e30f;
  if (dx > 0) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < 0) t = std::min(t, (r.xMin() - c.x) / dx);
  if (dy > 0) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < 0) t = std::min(t, (r.yMin() - c.y) / dy);
  if (t > 1e29f) t = 0;
  return Vector2(c.x + dx * t, c.y + dy * t);
}

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d;
}
}  // namespace

void Image::SetSprite(Ref<Sprite> sprite) {
  if (sprite == m_Sprite && sprite.GetInstanceID() == m_Sprite.GetInstanceID()) return;
  m_Sprite = std::move(sprite);
  SetAllDirty();
}

void Image::SetFillMethod(FillMethod method) {
  if (method == m_FillMethod) return;
  m_FillMethod = method;
  m_FillOrigin = 0;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  amount = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
  SetField(m_FillAmount, amount);
}

void Image::SetPixelsPerUnitMultiplier(float value) {
  SetField(m_PixelsPerUnitMultiplier, std::max(0.01f, value));
}

float Image::pixelsPerUnit() const {
  float reference = 100.0f;
  if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit();
  if (reference <= 0) reference = 100.0f;
  return kSpritePixelsPerUnit / reference * m_PixelsPerUnitMultiplier;
}

void Image::SetNativeSize() {
  const Sprite* sprite = m_Sprite.Get();
  auto* rect = GetComponent<RectTransform>();
  if (sprite == nullptr || rect == nullptr) return;
  const float ppu = pixelsPerUnit();
  rect->SetAnchorMax(rect->anchorMin());
  rect->SetSizeDelta(Vector2(static_cast<float>(sprite->m_Width), static_cast<float>(sprite->m_Height)) / ppu);
  SetAllDirty();
}

float Image::preferredWidth() const {
  const Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return 0;
  if (m_Type == Type::Sliced || m_Type == Type::Tiled) return 0;  // the borders' size: none
  return static_cast<float>(sprite->m_Width) / pixelsPerUnit();
}

float Image::preferredHeight() const {
  const Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return 0;
  if (m_Type == Type::Sliced || m_Type == Type::Tiled) return 0;
  return static_cast<float>(sprite->m_Height) / pixelsPerUnit();
}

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
  vh.Clear();
  if (m_Sprite.Get() == nullptr) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  switch (m_Type) {
    case Type::Simple:
    case Type::Sliced:  // no sprite carries borders yet: nine slices of a borderless sprite are one
      GenerateSimple(vh, m_PreserveAspect && m_Type == Type::Simple);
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
  AddQuad(vh, r.min(), r.max(), Vector2(0, 0), Vector2(1, 1));
}

void Image::GenerateTiled(VertexHelper& vh) const {
  const Sprite* sprite = m_Sprite.Get();
  const Rect r = GetPixelAdjustedRect();
  float tileWidth = static_cast<float>(sprite->m_Width) / pixelsPerUnit();
  float tileHeight = static_cast<float>(sprite->m_Height) / pixelsPerUnit();
  if (tileWidth <= 0 || tileHeight <= 0 || r.width <= 0 || r.height <= 0) {
    GenerateSimple(vh, false);
    return;
  }
  double tiles = std::ceil(r.width / tileWidth) * std::ceil(r.height / tileHeight);
  if (tiles > kMaxTiles) {
    // Grow the tiles evenly until they fit under the limit.
    const float grow = static_cast<float>(std::sqrt(tiles / kMaxTiles)) * 1.001f;
    tileWidth *= grow;
    tileHeight *= grow;
  }
  for (float y = r.yMin(); y < r.yMax(); y += tileHeight) {
    const float y2 = std::min(y + tileHeight, r.yMax());
    for (float x = r.xMin(); x < r.xMax(); x += tileWidth) {
      const float x2 = std::min(x + tileWidth, r.xMax());
      AddQuad(vh, Vector2(x, y), Vector2(x2, y2), Vector2(0, 0),
              Vector2((x2 - x) / tileWidth, (y2 - y) / tileHeight));
    }
  }
}

void Image::GenerateFilled(VertexHelper& vh) const {
  if (m_FillAmount < 0.001f) return;
  const Rect r = DrawingRect(m_PreserveAspect);
  const float amount = m_FillAmount;
  if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) {
    Vector2 min = r.min();
    Vector2 max = r.max();
    Vector2 uvMin(0, 0);
    Vector2 uvMax(1, 1);
    if (m_FillMethod == FillMethod::Horizontal) {
      const float w = r.width * amount;
      if (m_FillOrigin == 1) {
        min.x = max.x - w;
        uvMin.x = 1 - amount;
      } else {
        max.x = min.x + w;
        uvMax.x = amount;
      }
    } else {
      const float h = r.height * amount;
      if (m_FillOrigin == 1) {
        min.y = max.y - h;
        uvMin.y = 1 - amount;
      } else {
        max.y = min.y + h;
        uvMax.y = amount;
      }
    }
    AddQuad(vh, min, max, uvMin, uvMax);
    return;
  }
  if (amount >= 1.0f) {
    AddQuad(vh, r.min(), r.max(), Vector2(0, 0), Vector2(1, 1));
    return;
  }
  // Radial: a fan around the centre point, from the start direction through the corners swept.
  Vector2 centre;
  float start = 0;  // the clockwise start direction, degrees counter-clockwise from +x
  float sweep = 360;
  const int origin = std::clamp(m_FillOrigin, 0, 3);
  if (m_FillMethod == FillMethod::Radial90) {
    sweep = 90;
    const Vector2 corners[] = {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())};
    const float starts[] = {90, 0, -90, 180};
    centre = corners[origin];
    start = starts[origin];
  } else if (m_FillMethod == FillMethod::Radial180) {
    sweep = 180;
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
  if (!m_FillClockwise && sweep < 360) start -= sweep;  // the other end, turning the other way
  const float sign = m_FillClockwise ? -1.0f : 1.0f;
  const float reach = amount * sweep;
  // Points along the edge: the start, the corners inside the swept angle, the end.
  Vector2 points[6];
  float angles[6];
  int count = 0;
  points[count] = RayToEdge(centre, start, r);
  angles[count++] = 0;
  const Vector2 rectCorners[] = {r.min(), Vector2(r.xMin(), r.yMax()), r.max(), Vector2(r.xMax(), r.yMin())};
  for (const Vector2& corner : rectCorners) {
    const Vector2 d = corner - centre;
    if (d.sqrMagnitude() < 1e-8f) continue;
    const float a = std::atan2(d.y, d.x) / kDeg2Rad;
    const float relative = Wrap360(sign * (a - start));
    if (relative > 0 && relative < reach) {
      points[count] = corner;
      angles[count++] = relative;
    }
  }
  points[count] = RayToEdge(centre, start + sign * reach, r);
  angles[count++] = reach;
  // Order by angle (insertion sort of at most six).
  for (int i = 1; i < count; ++i) {
    for (int j = i; j > 0 && angles[j] < angles[j - 1]; --j) {
      std::swap(angles[j], angles[j - 1]);
      std::swap(points[j], points[j - 1]);
    }
  }
  const Color32 c = VertexColor();
  auto uv = [&](Vector2 p) {
    return Vector4(r.width > 0 ? (p.x - r.xMin()) / r.width : 0, r.height > 0 ? (p.y - r.yMin()) / r.height : 0, 0, 0);
  };
  const int base = vh.currentVertCount();
  vh.AddVert(Vector3(centre.x, centre.y, 0), c, uv(centre));
  for (int i = 0; i < count; ++i) vh.AddVert(Vector3(points[i].x, points[i].y, 0), c, uv(points[i]));
  for (int i = 0; i + 1 < count; ++i) {
    // Clockwise winding as seen from the front, like the engine's quads.
    if (m_FillClockwise) {
      vh.AddTriangle(base, base + 1 + i, base + 2 + i);
    } else {
      vh.AddTriangle(base, base + 2 + i, base + 1 + i);
    }
  }
}

}  // namespace vg::engine
