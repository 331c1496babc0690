#pragma once
// Draws a sprite in the world: the sprite, a tint, flips, and for sliced or tiled drawing a size
// of its own. Its bounds are the sprite's (or the drawn size's) around the pivot.

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace vg::engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer final : public Renderer {
 public:
  const Ref<Sprite>& sprite() const { return m_Sprite; }
  // A new sprite also resets the drawn size to the sprite's, as the engine does in simple mode.
  void SetSprite(Ref<Sprite> sprite);
  const Color& color() const { return m_Color; }
  void SetColor(const Color& color) { m_Color = color; }
  bool flipX() const { return m_FlipX; }
  void SetFlipX(bool flip) {
    m_FlipX = flip;
    LocalBoundsChanged();
  }
  bool flipY() const { return m_FlipY; }
  void SetFlipY(bool flip) {
    m_FlipY = flip;
    LocalBoundsChanged();
  }
  SpriteDrawMode drawMode() const { return m_DrawMode; }
  void SetDrawMode(SpriteDrawMode mode) {
    m_DrawMode = mode;
    LocalBoundsChanged();
  }
  // In world units; used by the sliced and tiled modes.
  Vector2 size() const { return m_Size; }
  void SetSize(Vector2 size) {
    m_Size = size;
    LocalBoundsChanged();
  }

  Bounds localBounds() const override;
  bool reportsBoundsChanges() const override { return true; }

 private:
  Ref<Sprite> m_Sprite;
  Color m_Color = Color::white;
  bool m_FlipX = false;
  bool m_FlipY = false;
  SpriteDrawMode m_DrawMode = SpriteDrawMode::Simple;
  Vector2 m_Size{0, 0};
};

}  // namespace vg::engine
