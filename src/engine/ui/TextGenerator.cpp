/*
 * Lays a text out in a box and stores the resulting vertices, reusing the last result while text
 * and settings are equal. Populate checks that cache and calls Generate, which picks a font size,
 * decodes the glyphs, places them and appends a closing quad. Layout runs in units multiplied by
 * the scale factor, and positions and preferred sizes are divided by it on the way out. The
 * preferred size methods leave the stored vertices alone but use the same glyph buffer for the
 * thread.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Logger.h"
#include "engine/math/Rect.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphLayout.h"

namespace vg::engine {

namespace {

thread_local std::vector<glyphs::Glyph> t_Glyphs;

// Tolerance for float rounding, so that a text exactly as large as its box still counts as
// fitting.
constexpr float kFitSlack = 1e-3f;

float ScaleOf(const TextGenerationSettings& s) { return s.scaleFactor > 0 ? s.scaleFactor : 1.0f; }

// The size asked of the font: the settings' for a dynamic font, else the font's own.
int RequestedSize(const Font& font, const TextGenerationSettings& s) {
  const int size = font.dynamic() && s.fontSize > 0 ? s.fontSize : font.fontSize();
  return std::clamp(size, 1, Font::kMaxFontSize);
}

float LineHeight(int size, const TextGenerationSettings& s) {
  // Already includes the scale factor, so callers must not multiply by it again.
  return static_cast<float>(size) * ScaleOf(s) * glyphs::kLineHeight * s.lineSpacing;
}

float WrapWidth(const TextGenerationSettings& s) {
  // The layout functions take 0 as no limit, so Overflow lays each line out unbroken.
  return s.horizontalOverflow == HorizontalWrapMode::Wrap ? s.generationExtents.x * ScaleOf(s) : 0.0f;
}

// The lines a truncating box keeps (negative: all).
int MaxLines(const TextGenerationSettings& s, float lineHeight) {
  if (s.verticalOverflow != VerticalWrapMode::Truncate || !(lineHeight > 0)) return -1;
  // A box 100 high with lines of 40 keeps floor(2.5) = 2 lines. The test above also keeps a zero
  // line height out of the division.
  return static_cast<int>(std::floor((s.generationExtents.y * ScaleOf(s) + kFitSlack) / lineHeight));
}

// The largest size of the best-fit range at which the text fits the box; the minimum when none.
int BestFitSize(std::string_view text, const TextGenerationSettings& s) {
  const int lo = std::clamp(s.resizeTextMinSize, 1, Font::kMaxFontSize);
  const int hi = std::clamp(s.resizeTextMaxSize, lo, Font::kMaxFontSize);
  const float scale = ScaleOf(s);
  const float width = s.generationExtents.x * scale;
  const float height = s.generationExtents.y * scale;
  // Sizes are tried from the top, so the first that fits is the largest. Each try decodes and
  // measures the whole text, so a wide range costs more. The minimum is never tested, only
  // returned when all larger sizes fail.
  for (int size = hi; size > lo; --size) {
    glyphs::Decode(text, static_cast<float>(size) * scale, TextGenerator::kMaxLength, t_Glyphs);
    const glyphs::Block block = glyphs::Measure(t_Glyphs, WrapWidth(s));
    const bool fitsHeight = static_cast<float>(block.lines) * LineHeight(size, s) <= height + kFitSlack;
    const bool fitsWidth = s.horizontalOverflow == HorizontalWrapMode::Overflow || block.widest <= width + kFitSlack;
    if (fitsHeight && fitsWidth) return size;
  }
  return lo;
}

}  // namespace

TextGenerator::TextGenerator(int initialCapacity) {
  // One quad more than the characters asked for, to hold the trailing one: a capacity of 50
  // reserves 51 * 4 = 204 vertices. The clamp limits only this reservation, not the length of a
  // text.
  m_Verts.reserve(static_cast<std::size_t>(std::clamp(initialCapacity, 0, 1 << 16) + 1) * 4);
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings, const Object* context) {
  if (text.size() > kMaxLength) {
    Debug::LogWarning("TextGenerator: text of " + std::to_string(text.size()) + " bytes cut to " +
                          std::to_string(kMaxLength),
                      context);
    text = text.substr(0, kMaxLength);
  }
  // Compared after the cut, because m_LastText holds the cut text. A failure is kept too, so
  // repeating a call without a font returns false again without a second log entry.
  if (m_Valid && text == m_LastText && settings == m_LastSettings) return m_LastResult;
  m_LastText.assign(text);
  m_LastSettings = settings;
  m_LastResult = Generate(text, settings, context);
  m_Valid = true;
  return m_LastResult;
}

bool TextGenerator::Generate(std::string_view text, const TextGenerationSettings& s, const Object* context) {
  // Reset before the font check, so a failed call leaves no vertices or counts from an earlier
  // text.
  m_Verts.clear();
  m_LineCount = 0;
  m_FontSizeUsed = 0;
  Font* font = s.font.Get();
  if (font == nullptr) {
    Debug::LogError("TextGenerator: no font to lay the text out with", context);
    return false;
  }
  // Only a warning: the layout goes on, and RequestedSize uses the font's own size.
  if (!font->dynamic() && (s.fontSize != 0 || s.fontStyle != FontStyle::Normal)) {
    Debug::LogWarning("TextGenerator: font size and style overrides are only supported for dynamic fonts (font '" +
                          font->GetName() + "')",
                      context);
  }
  font->RequestCharactersInTexture(text);
  const float scale = ScaleOf(s);
  const int size = font->dynamic() && s.resizeTextForBestFit ? BestFitSize(text, s) : RequestedSize(*font, s);
  // Needed even after a best fit, whose last decode may have been at another size: when it falls
  // back to the minimum, the buffer still holds a larger one or was not filled at all.
  glyphs::Decode(text, static_cast<float>(size) * scale, kMaxLength, t_Glyphs);
  const float lineHeight = LineHeight(size, s);
  const Vector2 extents = s.generationExtents * scale;
  // Places the pivot at the origin: extents of 200 by 100 with pivot (0.5, 0.5) give x from -100
  // to 100 and y from -50 to 50.
  const Rect box(-s.pivot.x * extents.x, -s.pivot.y * extents.y, extents.x, extents.y);
  const Color32 color = Color32::FromColor(s.color);
  const float inverse = 1.0f / scale;
  auto push = [&](float x, float y, float u, float v) {
    UIVertex vertex = UIVertex::simpleVert;
    vertex.position = Vector3(x * inverse, y * inverse, 0);
    vertex.color = color;
    vertex.uv0 = Vector4(u, v, 0, 0);
    m_Verts.push_back(vertex);
  };
  // The trailing quad sits, empty, where the next glyph would start.
  Vector2 caret(box.xMin(), box.yMax());
  int anchor = static_cast<int>(s.textAnchor);
  if (anchor < 0 || anchor > 8) anchor = 0;
  const glyphs::Block block = glyphs::Place(t_Glyphs, box, anchor, lineHeight, WrapWidth(s),
                                            MaxLines(s, lineHeight),
                                            [&](std::size_t, float x0, float y0, float x1, float y1) {
                                              push(x0, y0, 0, 0);
                                              push(x0, y1, 0, 1);
                                              push(x1, y1, 1, 1);
                                              push(x1, y0, 1, 0);
                                              // Follows each drawn glyph to its bottom right
                                              // corner; with none drawn, the caret stays at the
                                              // box's top left.
                                              caret = Vector2(x1, y0);
                                            });
  // Added even for an empty text, so a successful layout has four vertices more than its drawn
  // glyphs need: 12 for two glyphs.
  for (int k = 0; k < 4; ++k) push(caret.x, caret.y, 0, 0);
  m_LineCount = block.lines;
  m_FontSizeUsed = size;
  return true;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& s) {
  const Font* font = s.font.Get();
  if (font == nullptr) return 0;
  // Uses the requested size, not the best fit. At size 20 and scale 2, "abcd" is measured at 40 as
  // 4 * 20 = 80 and returned as 40.
  glyphs::Decode(text, static_cast<float>(RequestedSize(*font, s)) * ScaleOf(s), kMaxLength, t_Glyphs);
  return glyphs::Measure(t_Glyphs, 0).widest / ScaleOf(s);
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& s) {
  const Font* font = s.font.Get();
  if (font == nullptr) return 0;
  const int size = RequestedSize(*font, s);
  glyphs::Decode(text, static_cast<float>(size) * ScaleOf(s), kMaxLength, t_Glyphs);
  // Counts every wrapped line, including those Truncate would drop, so the result can exceed the
  // box height.
  return static_cast<float>(glyphs::Measure(t_Glyphs, WrapWidth(s)).lines) * LineHeight(size, s) / ScaleOf(s);
}

}  // namespace vg::engine
