/*
 * Replaces an image's generated mesh with the sprite's own. OnEnable caches the image; ModifyMesh
 * then gets scaled vertices from GetDrawingVertices, pairs them with the sprite's texture
 * coordinates by index and copies its triangles. GetMeshScaleRate supplies the step from mesh
 * units to the sprite's rectangle size.
 */
#include "ui/layout/TPSpriteModify.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Logger.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace vg::ui::KR {

void TPSpriteModify::OnEnable() {
  m_Image = engine::Ref<engine::Image>(GetComponent<engine::Image>());
  if (!m_Image) engine::Debug::LogWarning("TPSpriteModify required component <Image>, but got null", this);
}

// A 100 x 50 sprite whose mesh spans 0.8 x 0.5 gives ratios of 125 and 100, so the result is 125.
// An empty list gives 0.
float TPSpriteModify::GetMeshScaleRate(const std::vector<engine::Vector2>& vertices, engine::Vector2 originSize) {
  if (vertices.empty()) return 0.0f;
  engine::Vector2 min = vertices.front();
  engine::Vector2 max = vertices.front();
  for (const engine::Vector2& v : vertices) {
    min = engine::Vector2(std::min(min.x, v.x), std::min(min.y, v.y));
    max = engine::Vector2(std::max(max.x, v.x), std::max(max.y, v.y));
  }
  auto ratio = [](float origin, float extent) {
    const float r = origin / std::fabs(extent);
    // An axis without extent divides by zero; the infinity or NaN becomes 0, so the other axis
    // decides.
    return std::isfinite(r) ? r : 0.0f;
  };
  return std::max(ratio(originSize.x, max.x - min.x), ratio(originSize.y, max.y - min.y));
}

std::vector<engine::Vector2> TPSpriteModify::GetDrawingVertices(bool preserveAspect) const {
  const engine::Image* image = m_Image.Get();
  const engine::Sprite* sprite = image != nullptr ? image->sprite().Get() : nullptr;
  if (sprite == nullptr) return {};
  std::vector<engine::Vector2> v = sprite->vertices();
  const engine::Rect spriteRect = sprite->rect();
  const float s = GetMeshScaleRate(v, engine::Vector2(spriteRect.width, spriteRect.height));
  if (modify) {
    // With modify set, the image's rectangle and preserveAspect play no part.
    for (engine::Vector2& p : v) p *= s * m_Size;
    return v;
  }
  const engine::RectTransform* rect = image->rectTransform();
  const engine::Rect r = rect != nullptr ? rect->rect() : engine::Rect();
  // For a 100 x 50 sprite in a 200 x 50 rectangle kx is 2 and ky is 1: keeping the aspect uses 1
  // for both axes, otherwise the width is doubled. A sprite side of 0 gives 0 instead of a
  // division by zero.
  const float kx = spriteRect.width != 0 ? r.width / spriteRect.width : 0.0f;
  const float ky = spriteRect.height != 0 ? r.height / spriteRect.height : 0.0f;
  if (preserveAspect) {
    for (engine::Vector2& p : v) p *= s * std::min(kx, ky);
  } else {
    for (engine::Vector2& p : v) p = engine::Vector2(p.x * s * kx, p.y * s * ky);
  }
  return v;
}

void TPSpriteModify::ModifyMesh(engine::VertexHelper& vh) {
  if (!IsActive()) return;
  const engine::Image* image = m_Image.Get();
  if (image == nullptr) return;
  const engine::Sprite* sprite = image->sprite().Get();
  if (sprite == nullptr) {
    // Without a sprite nothing is drawn, while a missing image above leaves the incoming mesh
    // untouched.
    vh.Clear();
    return;
  }
  const std::vector<engine::Vector2> v = GetDrawingVertices(image->preserveAspect());
  const std::vector<engine::Vector2>& uv = sprite->uv();
  const std::vector<std::uint16_t>& triangles = sprite->triangles();
  const engine::Color32 color = engine::Color32::FromColor(image->color());
  vh.Clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    // A vertex without a texture coordinate gets (0, 0).
    const engine::Vector2 t = i < uv.size() ? uv[i] : engine::Vector2();
    vh.AddVert(engine::Vector3(v[i].x * m_Size, v[i].y * m_Size, 0), color, engine::Vector4(t.x, t.y, 0, 0));
  }
  // Writing i + 2 < size avoids the unsigned wrap that size - 2 would have on an empty list, and
  // drops an incomplete last triple.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) vh.AddTriangle(triangles[i], triangles[i + 1], triangles[i + 2]);
}

}  // namespace vg::ui::KR
