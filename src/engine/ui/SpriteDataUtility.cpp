/*
 * Turns a sprite's pixel rectangle and border into texture fractions and a minimum size, with
 * fixed results for a null sprite.
 */
#include "engine/ui/SpriteDataUtility.h"

namespace vg::engine::SpriteDataUtility {

namespace {
// Texture size in pixels; the sprite's own size when it has no texture (so its UVs span 0..1).
Vector2 TextureSize(const Sprite& sprite) {
  const Texture2D* texture = sprite.texture().Get();
  if (texture != nullptr && texture->width() > 0 && texture->height() > 0) {
    return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  }
  // The fallback of 1 keeps Inset from dividing by zero for a sprite without a size.
  return {sprite.m_Width > 0 ? static_cast<float>(sprite.m_Width) : 1.0f,
          sprite.m_Height > 0 ? static_cast<float>(sprite.m_Height) : 1.0f};
}

// A 32 pixel wide sprite at x = 64 in a 128 pixel texture, inset by 8 on both sides, runs from 72
// / 128 = 0.5625 to 88 / 128 = 0.6875. Without a texture the position is dropped, since the
// divisor is then the sprite's own size.
Vector4 Inset(const Sprite* sprite, Vector4 inset) {
  if (sprite == nullptr) return {0, 0, 1, 1};
  const Vector2 size = TextureSize(*sprite);
  const bool textured = sprite->texture().Get() != nullptr;
  const float x = textured ? static_cast<float>(sprite->m_X) : 0.0f;
  const float y = textured ? static_cast<float>(sprite->m_Y) : 0.0f;
  const float w = static_cast<float>(sprite->m_Width), h = static_cast<float>(sprite->m_Height);
  return {(x + inset.x) / size.x, (y + inset.y) / size.y, (x + w - inset.z) / size.x, (y + h - inset.w) / size.y};
}
}  // namespace

Vector4 GetOuterUV(const Sprite* sprite) { return Inset(sprite, Vector4(0, 0, 0, 0)); }

Vector4 GetInnerUV(const Sprite* sprite) { return Inset(sprite, sprite ? sprite->border() : Vector4(0, 0, 0, 0)); }

Vector4 GetPadding(const Sprite*) { return {0, 0, 0, 0}; }

Vector2 GetMinSize(const Sprite* sprite) {
  if (sprite == nullptr) return {0, 0};
  const Vector4 b = sprite->border();
  return {b.x + b.z, b.y + b.w};
}

}  // namespace vg::engine::SpriteDataUtility
