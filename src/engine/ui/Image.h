#pragma once
// A UI image that shows a sprite (or a plain colour without one).
//   Simple   the sprite stretched over the rectangle (or fitted, keeping its aspect); with
//            useSpriteMesh the sprite's own outline mesh scaled onto the rectangle
//   Sliced   nine slices around the sprite's borders: the corners keep their size (shrunk
//            evenly when the rectangle is smaller than the borders), the edges and the centre
//            stretch; the centre only when fillCenter; a sprite without borders draws simple
//   Tiled    the sprite's centre repeated at its own size (pixels per unit) from the
//            bottom-left corner inside the borders, the edges repeated along the borders and the
//            corners once; the last row and column cut off
//   Filled   part of the sprite: horizontally or vertically from an edge, or radially (90,
//            180 or 360 degrees) around a corner, an edge's middle or the centre, clockwise or
//            not, as far as fillAmount (0..1)
// Texture coordinates come from the sprite's rectangle within its texture (an atlas), so a
// packed sprite draws only its own part. Layout sizes: the sprite's size over the pixels per
// unit; for sliced and tiled images the borders' size.

#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace vg::engine {

class Image final : public Graphic, public PreferredSizeLayoutElement {
 public:
  enum class Type : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // fillOrigin values per method.
  enum class OriginHorizontal : int { Left = 0, Right = 1 };
  enum class OriginVertical : int { Bottom = 0, Top = 1 };
  enum class Origin90 : int { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  enum class Origin180 : int { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  enum class Origin360 : int { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  // Only tiles this many; beyond it the tiles grow (like the engine's vertex limit).
  static constexpr int kMaxTiles = 16250;

  const Ref<Sprite>& sprite() const { return m_Sprite; }
  void SetSprite(Ref<Sprite> sprite);

  Type type() const { return m_Type; }
  void SetType(Type type) { SetField(m_Type, type); }
  FillMethod fillMethod() const { return m_FillMethod; }
  void SetFillMethod(FillMethod method);
  int fillOrigin() const { return m_FillOrigin; }
  void SetFillOrigin(int origin) { SetField(m_FillOrigin, origin); }
  float fillAmount() const { return m_FillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  bool fillClockwise() const { return m_FillClockwise; }
  void SetFillClockwise(bool value) { SetField(m_FillClockwise, value); }
  bool fillCenter() const { return m_FillCenter; }
  void SetFillCenter(bool value) { SetField(m_FillCenter, value); }
  bool preserveAspect() const { return m_PreserveAspect; }
  void SetPreserveAspect(bool value) { SetField(m_PreserveAspect, value); }
  bool useSpriteMesh() const { return m_UseSpriteMesh; }
  void SetUseSpriteMesh(bool value) { SetField(m_UseSpriteMesh, value); }
  float pixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
  void SetPixelsPerUnitMultiplier(float value);
  // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference
  // pixels per unit (1 without a sprite).
  float pixelsPerUnit() const;
  // The same times pixelsPerUnitMultiplier: what sliced and tiled images measure borders and
  // tiles with.
  float multipliedPixelsPerUnit() const { return pixelsPerUnit() * m_PixelsPerUnitMultiplier; }
  bool hasBorder() const;

  // Sizes the node's RectTransform to the sprite's size in canvas units; nothing without a
  // live sprite.
  void SetNativeSize() override;

  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  friend void RegisterUiTypes();
  template <class T>
  void SetField(T& field, T value) {
    if (field == value) return;
    field = value;
    SetVerticesDirty();
  }
  // The rectangle drawn into: the whole one, or the sprite's aspect fitted in by the pivot.
  Rect DrawingRect(bool preserveAspect) const;
  void GenerateSimple(VertexHelper& vh, bool preserveAspect) const;
  void GenerateSpriteMesh(VertexHelper& vh, bool preserveAspect) const;
  void GenerateSliced(VertexHelper& vh) const;
  void GenerateTiled(VertexHelper& vh) const;
  // Borders in canvas units, scaled with the pixel-adjusted rect and shrunk to fit it.
  Vector4 AdjustedBorders(Vector4 border, const Rect& adjustedRect) const;
  void GenerateFilled(VertexHelper& vh) const;
  void AddQuad(VertexHelper& vh, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax) const;

  Ref<Sprite> m_Sprite;
  Type m_Type = Type::Simple;
  FillMethod m_FillMethod = FillMethod::Radial360;
  int m_FillOrigin = 0;
  float m_FillAmount = 1.0f;
  bool m_FillClockwise = true;
  bool m_FillCenter = true;
  bool m_PreserveAspect = false;
  bool m_UseSpriteMesh = false;
  float m_PixelsPerUnitMultiplier = 1.0f;
};

}  // namespace vg::engine
