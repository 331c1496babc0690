#pragma once
// A text drawn in the world with an engine font: laid out by the engine's text generator inside
// the node's rectangle and shown as the worker mesh of an AdvancedRenderer, so that world texts
// sort with the other world renderers. The glyphs lie in the node's local XY plane (the text
// effect, TextMeshModifier, lays them into XZ).
//
// Units: k = pixelsPerUnit font pixels make one local unit. A dynamic font (or none) takes k
// from an IPixelsPerUnitModifier on the node (1 without one); a bitmap font uses its own size
// over fontSize, so a bitmap font of 32 shown at 16 draws glyphs half its baked size. The text
// is laid out in a box k times the rectangle and the vertices shrunk by 1/k.
//
// Setters mark the vertices dirty; the layout runs in the renderer's rebuild, before a camera
// renders. Without a font nothing is rebuilt and the mesh keeps its last content. While
// enabled with a font the renderer is tracked by FontUpdateTracker: a rebuilt font texture
// invalidates the cached layout and marks everything dirty, except during this renderer's own
// layout.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/VertexHelper.h"
#include "worldrender/renderers/AdvancedRenderer.h"
#include "worldrender/renderers/FontData.h"

namespace vg::engine {
class RectTransform;
}

namespace vg::worldrender {

class TextMeshRenderer : public AdvancedRenderer {
 public:
  TextMeshRenderer();
  ~TextMeshRenderer() override;

  const std::string& text() const { return m_Text; }
  // An empty value clears the text; a text longer than the generator takes is cut (logged).
  void SetText(std::string_view value);

  engine::Ref<engine::Font> font() const { return m_FontData.m_Font; }
  void SetFont(engine::Ref<engine::Font> value);
  int fontSize() const { return m_FontData.m_FontSize; }
  void SetFontSize(int value);
  engine::FontStyle fontStyle() const { return m_FontData.m_FontStyle; }
  void SetFontStyle(engine::FontStyle value);
  bool supportRichText() const { return m_FontData.m_RichText; }
  void SetSupportRichText(bool value);
  bool resizeTextForBestFit() const { return m_FontData.m_BestFit; }
  void SetResizeTextForBestFit(bool value);
  int resizeTextMinSize() const { return m_FontData.m_MinSize; }
  void SetResizeTextMinSize(int value);
  int resizeTextMaxSize() const { return m_FontData.m_MaxSize; }
  void SetResizeTextMaxSize(int value);
  engine::TextAnchor alignment() const { return m_FontData.m_Alignment; }
  void SetAlignment(engine::TextAnchor value);
  bool alignByGeometry() const { return m_FontData.m_AlignByGeometry; }
  void SetAlignByGeometry(bool value);
  engine::HorizontalWrapMode horizontalOverflow() const { return m_FontData.m_HorizontalOverflow; }
  void SetHorizontalOverflow(engine::HorizontalWrapMode value);
  engine::VerticalWrapMode verticalOverflow() const { return m_FontData.m_VerticalOverflow; }
  void SetVerticalOverflow(engine::VerticalWrapMode value);
  float lineSpacing() const { return m_FontData.m_LineSpacing; }
  void SetLineSpacing(float value);
  const FontData& fontData() const { return m_FontData; }

  // The engine's default UI material.
  static engine::Ref<engine::Material> defaultTextMaterial();
  engine::Ref<engine::Material> defaultMaterial() const override;
  // The font material's main texture; else the custom material's; else none.
  engine::Ref<engine::Texture> mainTexture() const override;
  float pixelsPerUnit() const;

  engine::TextGenerator& cachedTextGenerator();
  engine::TextGenerator& cachedTextGeneratorForLayout();
  engine::RectTransform* rectTransform();

  // The font's texture was rebuilt (FontUpdateTracker).
  void FontTextureChanged();
  engine::TextGenerationSettings GetGenerationSettings(engine::Vector2 extents);
  // The pivot of an anchor: x 0, 0.5, 1 by column, y 1, 0.5, 0 by row; (0, 0) for others.
  static engine::Vector2 GetTextAnchorPivot(engine::TextAnchor anchor);

  // The node's rectangle changed size.
  void OnRectTransformDimensionsChange() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void UpdateGeometry() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;
  void UpdateMaterialPropertyBlock(engine::MaterialPropertyBlock& block) override;

 private:
  friend void RegisterTextRendererTypes();
  // Stores a changed FontData field and marks the vertices.
  template <class V>
  void SetFontField(V FontData::*field, V value);

  FontData m_FontData = FontData::defaultFontData();
  std::string m_Text;
  engine::Ref<engine::RectTransform> m_RectTransform;
  std::unique_ptr<engine::TextGenerator> m_TextCache;
  std::unique_ptr<engine::TextGenerator> m_TextCacheForLayout;
  bool m_DisableFontTextureRebuiltCallback = false;
  engine::UIVertex m_TempVerts[4];
};

}  // namespace vg::worldrender
