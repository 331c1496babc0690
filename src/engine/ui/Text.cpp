/*
 * Holds a text and its style, measures it for layout and builds its glyph quads. Each setter
 * ignores an unchanged value and otherwise marks only what depends on it: vertices, layout or
 * material. Measuring and drawing both decode the text into one glyph buffer for each thread, then
 * hand it to the glyph layout functions. Preferred sizes are cached until a setter forgets them,
 * while the rendered size and line count come from the last mesh built.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/GlyphLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

namespace {

using glyphs::Glyph;

// Scratch space shared by all texts on a thread, so its content counts only until the next decode.
thread_local std::vector<Glyph> t_Glyphs;

}  // namespace

void Text::SetText(std::string text) {
  // Cut before the comparison, so setting the same overlong text twice counts as no change.
  if (text.size() > kMaxLength) text.resize(kMaxLength);
  if (text == m_Text) return;
  m_Text = std::move(text);
  m_TextChanged = true;
  ForgetMeasurements();
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetFontSize(float size) {
  // Written as a negated test so that NaN, as well as zero and negative sizes, becomes 1.
  if (!(size > 0)) size = 1;
  if (size == m_FontSize) return;
  m_FontSize = size;
  ForgetMeasurements();
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetAlignment(TextAnchor alignment) {
  if (alignment == m_Alignment) return;
  m_Alignment = alignment;
  // Alignment moves the lines without changing their measured size, so the cached measurements and
  // the layout stay valid.
  SetVerticesDirty();
}

void Text::SetEnableWordWrapping(bool value) {
  if (value == m_WordWrapping) return;
  m_WordWrapping = value;
  ForgetMeasurements();
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetEnableVertexGradient(bool value) {
  if (value == m_EnableVertexGradient) return;
  m_EnableVertexGradient = value;
  SetVerticesDirty();
}

void Text::SetColorGradient(const VertexGradient& gradient) {
  if (gradient == m_ColorGradient) return;
  m_ColorGradient = gradient;
  SetVerticesDirty();
}

void Text::SetLineSpacing(float value) {
  if (value == m_LineSpacing) return;
  m_LineSpacing = value;
  ForgetMeasurements();
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetMaterialField(float& field, float value) {
  // NaN differs from itself, so without this test it would be stored and mark the material dirty
  // on every call.
  if (std::isnan(value) || value == field) return;
  field = value;
  SetMaterialDirty();
}

void Text::SetUnderlayOffset(float x, float y) {
  SetMaterialField(m_Underlay.offsetX, x);
  SetMaterialField(m_Underlay.offsetY, y);
}

void Text::SetUnderlayColor(Color32 color) {
  if (color == m_Underlay.color) return;
  m_Underlay.color = color;
  SetMaterialDirty();
}

void Text::SetOutlineColor(Color32 color) {
  if (color == m_OutlineColor) return;
  m_OutlineColor = color;
  SetMaterialDirty();
}

Vector2 Text::GetPreferredValues(std::string_view text, float width) const {
  std::vector<Glyph>& glyphs = t_Glyphs;
  glyphs::Decode(text, m_FontSize, kMaxLength, glyphs);
  // A width of 0 means no limit, which is how switched off wrapping is passed on.
  const glyphs::Block block = glyphs::Measure(glyphs, m_WordWrapping ? width : 0);
  return Vector2(block.widest, static_cast<float>(block.lines) * LineHeight());
}

float Text::preferredWidth() const {
  // Measured with no width limit whatever the wrapping switch says: "abcd" at size 36 advances 4 *
  // 18 = 72.
  if (m_PreferredWidth < 0) m_PreferredWidth = GetPreferredValues(m_Text, 0).x;
  return m_PreferredWidth;
}

float Text::preferredHeight() const {
  const RectTransform* rect = rectTransform();
  float width = rect ? rect->rect().width : 0;
  if (width < 0) width = 0;
  // The height depends on the wrap width, so the cached one holds only for the width it was
  // measured at; a resized rectangle causes a new measurement without any setter being called.
  if (m_PreferredHeight < 0 || width != m_PreferredHeightWidth) {
    m_PreferredHeight = GetPreferredValues(m_Text, width).y;
    m_PreferredHeightWidth = width;
  }
  return m_PreferredHeight;
}

glyphs::Block AddGlyphQuads(VertexHelper& vh, std::string_view text, float fontSize, const Rect& r, TextAnchor anchor,
                            float lineHeight, float wrapWidth, const std::array<Color32, 4>& corners) {
  std::vector<Glyph>& glyphs = t_Glyphs;
  glyphs::Decode(text, fontSize, Text::kMaxLength, glyphs);
  if (glyphs.empty()) return {};
  return glyphs::Place(glyphs, r, static_cast<int>(anchor), lineHeight, wrapWidth, -1,
                       [&](std::size_t, float x0, float y0, float x1, float y1) {
                         // Indices are relative to the vertices already in the helper, so quads
                         // can be appended to earlier ones: with 8 present, the triangles are 8,
                         // 9, 10 and 10, 11, 8.
                         const int base = vh.currentVertCount();
                         vh.AddVert(Vector3(x0, y0, 0), corners[0], Vector4(0, 0, 0, 0));
                         vh.AddVert(Vector3(x0, y1, 0), corners[1], Vector4(0, 1, 0, 0));
                         vh.AddVert(Vector3(x1, y1, 0), corners[2], Vector4(1, 1, 0, 0));
                         vh.AddVert(Vector3(x1, y0, 0), corners[3], Vector4(1, 0, 0, 0));
                         vh.AddTriangle(base, base + 1, base + 2);
                         vh.AddTriangle(base + 2, base + 3, base);
                       });
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = VertexColor();
  // Bottom left, top left, top right, bottom right: the order of each glyph's vertices.
  std::array<Color32, 4> corners{c, c, c, c};
  if (m_EnableVertexGradient) {
    const Color own = color();
    // The product is formed in float colours and converted once for each corner; a white corner
    // leaves the graphic's own colour.
    corners = {Color32::FromColor(own * m_ColorGradient.bottomLeft), Color32::FromColor(own * m_ColorGradient.topLeft),
               Color32::FromColor(own * m_ColorGradient.topRight), Color32::FromColor(own * m_ColorGradient.bottomRight)};
  }
  const float lineHeight = LineHeight();
  const glyphs::Block block =
      AddGlyphQuads(vh, m_Text, m_FontSize, r, m_Alignment, lineHeight, m_WordWrapping ? r.width : 0, corners);
  m_RenderedSize = Vector2(block.widest, static_cast<float>(block.lines) * lineHeight);
  m_LineCount = block.lines;
}

void Text::UpdateGeometry() {
  Graphic::UpdateGeometry();
  if (!m_TextChanged) return;
  // Cleared before the event, so a listener that sets a new text raises the flag again and gets
  // another event after the next rebuild. With no active runtime the change is dropped unreported.
  m_TextChanged = false;
  if (UIRuntime* ui = UIRuntime::Active()) ui->textChanged.Invoke(this);
}

}  // namespace vg::engine
