/*
 * Keeps the drawn size in step with the assigned sprite and computes local bounds from the sprite
 * or that size, depending on draw mode.
 */
#include "engine/render/SpriteRenderer.h"

namespace vg::engine {

void SpriteRenderer::SetSprite(Ref<Sprite> sprite) {
  m_Sprite = std::move(sprite);
  // Clearing the sprite leaves the last size in place.
  if (const Sprite* s = m_Sprite.Get()) {
    const Vector3 size = s->bounds().size();
    m_Size = Vector2(size.x, size.y);
  }
  LocalBoundsChanged();
}

Bounds SpriteRenderer::localBounds() const {
  const Sprite* s = m_Sprite.Get();
  if (s == nullptr) return Bounds();
  if (m_DrawMode == SpriteDrawMode::Simple) {
    Bounds b = s->bounds();
    // Mirrors around the pivot: a centre x of 0.16 becomes -0.16, size unchanged.
    if (m_FlipX) b.center.x = -b.center.x;
    if (m_FlipY) b.center.y = -b.center.y;
    return b;
  }
  // Sliced and tiled: the size around the pivot.
  const Vector2 pivot = s->normalizedPivot();
  const Vector3 center((0.5f - pivot.x) * m_Size.x, (0.5f - pivot.y) * m_Size.y, 0);
  return Bounds(center, Vector3(m_Size.x, m_Size.y, 0));
}

}  // namespace vg::engine
