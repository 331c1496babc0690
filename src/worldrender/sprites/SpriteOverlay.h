#pragma once
// Draws a second sprite over a sprite renderer's own through the renderer's property block:
// "_MainTex"/"_MainUVRect" for the main sprite, "_OverlayTex"/"_OverlayUVRect" for the overlay,
// "_OverlayTilingOffset" and "_Color". With automatic tiling the overlay keeps its pixel
// proportions on any main sprite (the tiling Y setting is then unused).
//
// The block exists while the component is enabled; disabling drops it and leaves the last
// applied values on the renderer. Without renderer, block or main sprite nothing is applied.

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"

namespace vg::worldrender {

class SpriteOverlay final : public engine::Behaviour {
 public:
  static int MainTexID();
  static int OverlayTexID();
  static int OverlayTilingOffsetID();
  static int MainUVRectID();
  static int OverlayUVRectID();
  static int ColorID();
  // A sprite's rectangle in its texture, normalised (0, 0, 1, 1 without texture).
  static engine::Vector4 UVRect(const engine::Sprite& sprite);

  const engine::Ref<engine::Sprite>& OverlaySprite() const { return overlaySprite; }
  void SetOverlaySprite(engine::Ref<engine::Sprite> sprite);
  const engine::Vector4& OverlayTillingOffset() const { return overlayTilingOffset; }
  void SetOverlayTillingOffset(const engine::Vector4& value);
  const engine::Color& Color() const { return color; }
  void SetColor(const engine::Color& value);
  bool AutoAspectTiling() const { return autoAspectTiling; }
  void SetAutoAspectTiling(bool value);
  void Refresh() { Apply(); }

  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::Sprite> overlaySprite;
  engine::Vector4 overlayTilingOffset{1, 1, 0, 0};
  engine::Color color = engine::Color::white;
  bool autoAspectTiling = true;
  float overlayTilingY_Auto = 0;
  float overlayTilingX_Auto = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void Apply();

  engine::MaterialPropertyBlock m_Block;
  bool m_HasBlock = false;
};

}  // namespace vg::worldrender
