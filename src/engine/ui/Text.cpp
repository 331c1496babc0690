#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace vg::engine {

namespace {

// The next code point of UTF-8 text at `i` (advancing it); a bad byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b >> 6) != 0x2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return cp;
}

float Advance(char32_t cp, float fontSize) { return cp < 0x1100 ? fontSize * 0.5f : fontSize; }

struct Glyph {
  char32_t cp;
  float advance;
};

// Runs `line(start, end, width)` for each laid-out line of glyphs [start, end).
template <class LineFn>
int LayOut(const std::vector<Glyph>& glyphs, float maxWidth, LineFn&& line) {
  int lines = 0;
  std::size_t start = 0;
  while (start <= glyphs.size()) {
    float width = 0;
    std::size_t end = start;
    std::size_t lastSpace = std::string::npos;
    bool hardBreak = false;
    for (; end < glyphs.size(); ++end) {
      const Glyph& g = glyphs[end];
      if (g.cp == U'\n') {
        hardBreak = true;
        break;
      }
      if (maxWidth > 0 && width + g.advance > maxWidth + 1e-3f && end > start) {
        break;
      }
      if (g.cp == U' ') lastSpace = end;
      width += g.advance;
    }
    std::size_t next = end;
    if (!hardBreak && end < glyphs.size() && lastSpace != std::string::npos && lastSpace > start) {
      // Wrap at the last space: it ends the line and is not drawn.
      end = lastSpace;
      next = lastSpace + 1;
    } else if (hardBreak) {
      next = end + 1;
    }
    float lineWidth = 0;
    for (std::size_t k = start; k < end; ++k) lineWidth += glyphs[k].advance;
    line(start, end, lineWidth);
    ++lines;
    if (end >= glyphs.size() && !hardBreak) break;
    start = next;
    if (start == glyphs.size() && !hardBreak) break;
  }
  return lines;
}

void Decode(std::string_view text, float fontSize, std::vector<Glyph>& out) {
  out.clear();
  text = text.substr(0, std::min(text.size(), Text::kMaxLength));
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, i);
    if (cp == U'\r') continue;
    out.push_back(Glyph{cp, cp == U'\n' ? 0.0f : Advance(cp, fontSize)});
  }
}

thread_local std::vector<Glyph> t_Glyphs;

}  // namespace

void Text::SetText(std::string text) {
  if (text.size() > kMaxLength) text.resize(kMaxLength);
  if (text == m_Text) return;
  m_Text = std::move(text);
  m_TextChanged = true;
  ForgetMeasurements();
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetFontSize(float size) {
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

Vector2 Text::GetPreferredValues(std::string_view text, float width) const {
  std::vector<Glyph>& glyphs = t_Glyphs;
  Decode(text, m_FontSize, glyphs);
  if (glyphs.empty()) return Vector2(0, 0);
  float widest = 0;
  const int lines = LayOut(glyphs, m_WordWrapping ? width : 0,
                           [&](std::size_t, std::size_t, float w) { widest = std::max(widest, w); });
  return Vector2(widest, static_cast<float>(lines) * LineHeight());
}

float Text::preferredWidth() const {
  if (m_PreferredWidth < 0) m_PreferredWidth = GetPreferredValues(m_Text, 0).x;
  return m_PreferredWidth;
}

float Text::preferredHeight() const {
  const RectTransform* rect = rectTransform();
  float width = rect ? rect->rect().width : 0;
  if (width < 0) width = 0;
  if (m_PreferredHeight < 0 || width != m_PreferredHeightWidth) {
    m_PreferredHeight = GetPreferredValues(m_Text, width).y;
    m_PreferredHeightWidth = width;
  }
  return m_PreferredHeight;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  std::vector<Glyph>& glyphs = t_Glyphs;
  Decode(m_Text, m_FontSize, glyphs);
  m_RenderedSize = Vector2(0, 0);
  m_LineCount = 0;
  if (glyphs.empty()) return;
  const float lineHeight = LineHeight();
  const int alignment = static_cast<int>(m_Alignment);
  const float alignX = (alignment % 3) * 0.5f;
  const float alignY = (alignment / 3) * 0.5f;
  // First pass: count lines for the vertical alignment.
  float widest = 0;
  const float wrapWidth = m_WordWrapping ? r.width : 0;
  const int lines = LayOut(glyphs, wrapWidth, [&](std::size_t, std::size_t, float w) { widest = std::max(widest, w); });
  const float totalHeight = static_cast<float>(lines) * lineHeight;
  float top = r.yMax() - (r.height - totalHeight) * alignY;
  const Color32 c = VertexColor();
  // Bottom left, top left, top right, bottom right: the order of each glyph's vertices.
  std::array<Color32, 4> corners{c, c, c, c};
  if (m_EnableVertexGradient) {
    const Color own = color();
    corners = {Color32::FromColor(own * m_ColorGradient.bottomLeft), Color32::FromColor(own * m_ColorGradient.topLeft),
               Color32::FromColor(own * m_ColorGradient.topRight), Color32::FromColor(own * m_ColorGradient.bottomRight)};
  }
  LayOut(glyphs, wrapWidth, [&](std::size_t start, std::size_t end, float w) {
    float x = r.xMin() + (r.width - w) * alignX;
    const float y0 = top - lineHeight;
    for (std::size_t k = start; k < end; ++k) {
      const Glyph& g = glyphs[k];
      if (g.cp != U' ' && g.cp != U'\t') {
        const int base = vh.currentVertCount();
        vh.AddVert(Vector3(x, y0, 0), corners[0], Vector4(0, 0, 0, 0));
        vh.AddVert(Vector3(x, top, 0), corners[1], Vector4(0, 1, 0, 0));
        vh.AddVert(Vector3(x + g.advance, top, 0), corners[2], Vector4(1, 1, 0, 0));
        vh.AddVert(Vector3(x + g.advance, y0, 0), corners[3], Vector4(1, 0, 0, 0));
        vh.AddTriangle(base, base + 1, base + 2);
        vh.AddTriangle(base + 2, base + 3, base);
      }
      x += g.advance;
    }
    top -= lineHeight;
  });
  m_RenderedSize = Vector2(widest, totalHeight);
  m_LineCount = lines;
}

void Text::UpdateGeometry() {
  Graphic::UpdateGeometry();
  if (!m_TextChanged) return;
  m_TextChanged = false;
  if (UIRuntime* ui = UIRuntime::Active()) ui->textChanged.Invoke(this);
}

}  // namespace vg::engine
