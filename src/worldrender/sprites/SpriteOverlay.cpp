/*
 * Collects the overlay sprite, tiling and colour and writes them to the renderer in one pass,
 * Apply. OnEnable finds the renderer and sets the flag Apply checks; the setters store their value
 * and run Apply at once. No frame calls arrive, so a field written directly, or a new main sprite
 * on the renderer, takes effect at the next Apply, for which Refresh() is there.
 */
#include "worldrender/sprites/SpriteOverlay.h"

#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"

namespace vg::worldrender {

// The function-local static looks the name up at the first call and keeps the id for later ones.
#define VG_SHADER_ID(Fn, name)                               \
  int SpriteOverlay::Fn() {                                  \
    static const int id = engine::Shader::PropertyToID(name); \
    return id;                                               \
  }
VG_SHADER_ID(MainTexID, "_MainTex")
VG_SHADER_ID(OverlayTexID, "_OverlayTex")
VG_SHADER_ID(OverlayTilingOffsetID, "_OverlayTilingOffset")
VG_SHADER_ID(MainUVRectID, "_MainUVRect")
VG_SHADER_ID(OverlayUVRectID, "_OverlayUVRect")
VG_SHADER_ID(ColorID, "_Color")
#undef VG_SHADER_ID

engine::Vector4 SpriteOverlay::UVRect(const engine::Sprite& sprite) {
  // A sprite at (256, 128) sized 128 × 64 in a 1024 × 512 texture gives (0.25, 0.25, 0.125,
  // 0.125). The size check keeps the divisions below from a zero divisor.
  const engine::Texture2D* texture = sprite.texture().Get();
  if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
  const engine::Rect rect = sprite.textureRect();
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

void SpriteOverlay::SetOverlaySprite(engine::Ref<engine::Sprite> sprite) {
  overlaySprite = std::move(sprite);
  Apply();
}

void SpriteOverlay::SetOverlayTillingOffset(const engine::Vector4& value) {
  overlayTilingOffset = value;
  Apply();
}

void SpriteOverlay::SetColor(const engine::Color& value) {
  color = value;
  Apply();
}

void SpriteOverlay::SetAutoAspectTiling(bool value) {
  autoAspectTiling = value;
  Apply();
}

void SpriteOverlay::OnEnable() {
  // A renderer assigned beforehand wins; the node's own is the fallback.
  if (!spriteRenderer.IsAlive()) spriteRenderer = engine::Ref<engine::SpriteRenderer>(node()->GetComponent<engine::SpriteRenderer>());
  if (spriteRenderer.IsAlive()) {
    m_Block.Clear();
    m_HasBlock = true;
  }
  Apply();
}

void SpriteOverlay::OnDisable() {
  m_Block.Clear();
  // From here the setters just store their values; the next OnEnable applies them.
  m_HasBlock = false;
}

void SpriteOverlay::Apply() {
  engine::SpriteRenderer* renderer = spriteRenderer.Get();
  if (renderer == nullptr || !m_HasBlock) return;
  const engine::Sprite* main = renderer->sprite().Get();
  if (main == nullptr) return;
  // Starts from the renderer's current block, so that writing it back at the end keeps entries not
  // set here.
  renderer->GetPropertyBlock(m_Block);
  m_Block.SetTexture(MainTexID(), main->texture());
  m_Block.SetVector(MainUVRectID(), UVRect(*main));
  const engine::Sprite* overlay = overlaySprite.Get();
  if (overlay != nullptr) {
    m_Block.SetTexture(OverlayTexID(), overlay->texture());
    m_Block.SetVector(OverlayUVRectID(), UVRect(*overlay));
  }
  float tilingX = overlayTilingOffset.x;
  float tilingY = overlayTilingOffset.y;
  if (autoAspectTiling && overlay != nullptr) {
    const engine::Rect mainRect = main->rect();
    const engine::Rect overlayRect = overlay->rect();
    if (overlayRect.width > 0 && overlayRect.height > 0 && mainRect.width > 0 && mainRect.height > 0) {
      tilingX = mainRect.width / overlayRect.width * overlayTilingOffset.x;
      // Equals main height / overlay height × the X setting. A 200 × 100 main sprite with a 50 ×
      // 50 overlay and X setting 1 gives 4 across and 4 × (1 / 2) = 2 down, so each tile stays 50
      // × 50.
      tilingY = tilingX * ((overlayRect.width / overlayRect.height) / (mainRect.width / mainRect.height));
      overlayTilingX_Auto = tilingX;
      overlayTilingY_Auto = tilingY;
    }
  }
  m_Block.SetVector(OverlayTilingOffsetID(),
                    engine::Vector4(tilingX, tilingY, overlayTilingOffset.z, overlayTilingOffset.w));
  m_Block.SetColor(ColorID(), color);
  renderer->SetPropertyBlock(m_Block);
}

}  // namespace vg::worldrender
