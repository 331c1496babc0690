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

#include <string>
#include <string_view>

#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/ui/GlyphLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"

namespace vg::engine {

// Corner colours of each glyph.
struct VertexGradient {
  Color topLeft = Color::white;
  Color topRight = Color::white;
  Color bottomLeft = Color::white;
  Color bottomRight = Color::white;
  friend bool operator==(const VertexGradient&, const VertexGradient&) = default;
};

// The material settings of the text's face, underlay and outline, and its automatic font size
// limits. Kept as set; the headless text draws none of them.
struct TextEffects {
  float fontSizeMin = 18;
  float fontSizeMax = 72;
  float underlayOffsetX = 0;
  float underlayOffsetY = 0;
  float underlayDilate = 0;
  float underlaySoftness = 0;
  Color32 underlayColor{0, 0, 0, 128};
  // The custom outline thickness setting.
  float outlineThickness = 0;
  Color32 outlineColor{0, 0, 0, 255};
  float outlineWidth = 0;
  float faceDilate = 0;
  float faceSoftness = 0;
  friend bool operator==(const TextEffects&, const TextEffects&) = default;
};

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
  const TextEffects& effects() const { return m_Effects; }
  TextEffects& effects() { return m_Effects; }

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

  std::string m_Text;
  float m_FontSize = 36;
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
  bool m_WordWrapping = true;
  float m_LineSpacing = 1.0f;
  bool m_EnableVertexGradient = false;
  VertexGradient m_ColorGradient;
  TextEffects m_Effects;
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
