#pragma once
// The text package's text object, headless: the text, its size and alignment, and its
// measurements from a fixed glyph metric, so layout and fitting behave as with a real font:
//   advance   half the font size for code points below U+1100, the full font size above
//             (CJK and other wide scripts)
//   line      the font size times kLineHeight times lineSpacing
// Lines break at "\n" and, with word wrapping, where the next glyph would pass the width
// (at the last space of the line when there is one). Each visible glyph becomes a quad.
//
// preferredWidth is the widest unwrapped line; preferredHeight the height of the text wrapped
// to the current width. renderedWidth and renderedHeight measure what the last rebuild drew.
// After a rebuild that followed a change of text, the runtime's textChanged event is raised.
//
// With enableVertexGradient each glyph's four corners take the graphic's colour times the
// gradient's corner colours; the gradient is kept while the switch is off.
//
// The same object is the package's world text when its node has no canvas above it. Its
// material settings (font size limits, underlay, outline, face) are held here; they change no
// vertex, only mark the material for a rebuild. A value that is not a number is ignored.

#include <array>
#include <string>
#include <string_view>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/ui/GlyphLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"

namespace vg::engine {

// The shadow drawn under the glyphs: its offset, growth, blur and colour.
struct TextUnderlay {
  float offsetX = 0;
  float offsetY = 0;
  float dilate = 0;
  float softness = 0;
  Color32 color{0, 0, 0, 128};
  friend bool operator==(const TextUnderlay&, const TextUnderlay&) = default;
};

// Corner colours of each glyph.
struct VertexGradient {
  Color topLeft = Color::white;
  Color topRight = Color::white;
  Color bottomLeft = Color::white;
  Color bottomRight = Color::white;
  friend bool operator==(const VertexGradient&, const VertexGradient&) = default;
};

// Lays the text out in `r` by the anchor and adds one quad a visible glyph, its corners in the
// colours given (bottom left, top left, top right, bottom right). What the text UI classes draw.
glyphs::Block AddGlyphQuads(VertexHelper& vh, std::string_view text, float fontSize, const Rect& r, TextAnchor anchor,
                            float lineHeight, float wrapWidth, const std::array<Color32, 4>& corners);

class Text final : public Graphic, public PreferredSizeLayoutElement {
 public:
  static constexpr float kLineHeight = glyphs::kLineHeight;
  // Longer texts are cut here (bytes) rather than measured and drawn.
  static constexpr std::size_t kMaxLength = 1u << 20;

  const std::string& text() const { return m_Text; }
  void SetText(std::string text);
  float fontSize() const { return m_FontSize; }
  void SetFontSize(float size);
  TextAnchor alignment() const { return m_Alignment; }
  void SetAlignment(TextAnchor alignment);
  bool enableWordWrapping() const { return m_WordWrapping; }
  void SetEnableWordWrapping(bool value);
  float lineSpacing() const { return m_LineSpacing; }
  void SetLineSpacing(float value);
  bool enableVertexGradient() const { return m_EnableVertexGradient; }
  void SetEnableVertexGradient(bool value);
  const VertexGradient& colorGradient() const { return m_ColorGradient; }
  void SetColorGradient(const VertexGradient& gradient);

  // ---- material settings ----
  // The range auto-sizing may take the font size to.
  float fontSizeMin() const { return m_FontSizeMin; }
  void SetFontSizeMin(float size) { SetMaterialField(m_FontSizeMin, size); }
  float fontSizeMax() const { return m_FontSizeMax; }
  void SetFontSizeMax(float size) { SetMaterialField(m_FontSizeMax, size); }
  const TextUnderlay& underlay() const { return m_Underlay; }
  void SetUnderlayOffset(float x, float y);
  void SetUnderlayDilate(float value) { SetMaterialField(m_Underlay.dilate, value); }
  void SetUnderlaySoftness(float value) { SetMaterialField(m_Underlay.softness, value); }
  void SetUnderlayColor(Color32 color);
  // The custom outline thickness; separate from the outline's own width.
  float outlineThickness() const { return m_OutlineThickness; }
  void SetOutlineThickness(float value) { SetMaterialField(m_OutlineThickness, value); }
  Color32 outlineColor() const { return m_OutlineColor; }
  void SetOutlineColor(Color32 color);
  float outlineWidth() const { return m_OutlineWidth; }
  void SetOutlineWidth(float value) { SetMaterialField(m_OutlineWidth, value); }
  float faceDilate() const { return m_FaceDilate; }
  void SetFaceDilate(float value) { SetMaterialField(m_FaceDilate, value); }
  float faceSoftness() const { return m_FaceSoftness; }
  void SetFaceSoftness(float value) { SetMaterialField(m_FaceSoftness, value); }

  // The size this text would take for the given width (0 or less: unlimited).
  Vector2 GetPreferredValues(std::string_view text, float width) const;
  Vector2 GetPreferredValues() const { return GetPreferredValues(m_Text, 0); }
  float renderedWidth() const { return m_RenderedSize.x; }
  float renderedHeight() const { return m_RenderedSize.y; }
  int lineCount() const { return m_LineCount; }

  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void UpdateGeometry() override;

 private:
  friend void RegisterUiTypes();
  float LineHeight() const { return m_FontSize * kLineHeight * m_LineSpacing; }
  void SetMaterialField(float& field, float value);

  std::string m_Text;
  float m_FontSize = 36;
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
  bool m_WordWrapping = true;
  float m_LineSpacing = 1.0f;
  bool m_EnableVertexGradient = false;
  VertexGradient m_ColorGradient;
  float m_FontSizeMin = 18;
  float m_FontSizeMax = 72;
  TextUnderlay m_Underlay;
  float m_OutlineThickness = 0;
  Color32 m_OutlineColor{0, 0, 0, 255};
  float m_OutlineWidth = 0;
  float m_FaceDilate = 0;
  float m_FaceSoftness = 0;
  bool m_TextChanged = false;
  // Measurements cached until the text or its metrics change (-1: not measured).
  mutable float m_PreferredWidth = -1;
  mutable float m_PreferredHeightWidth = -1;
  mutable float m_PreferredHeight = -1;
  void ForgetMeasurements() { m_PreferredWidth = m_PreferredHeight = m_PreferredHeightWidth = -1; }
  Vector2 m_RenderedSize{0, 0};
  int m_LineCount = 0;
};

}  // namespace vg::engine
