#pragma once
// The fixed glyph metric and line layout shared by the text object (Text) and the legacy text
// generator (TextGenerator), so both measure and place glyphs alike:
//   advance   half the font size for code points below U+1100, the full font size above
//   line      the font size times kLineHeight times the line spacing
// Lines break at "\n" and, with a wrap width, where the next glyph would pass it (at the last
// space of the line when there is one; that space ends the line and is not drawn).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"

namespace vg::engine::glyphs {

inline constexpr float kLineHeight = 1.2f;

struct Glyph {
  char32_t cp;
  float advance;
};

inline float Advance(char32_t cp, float fontSize) { return cp < 0x1100 ? fontSize * 0.5f : fontSize; }

// The code points of UTF-8 text (its first `maxBytes` bytes) with their advances; "\r" is
// dropped, a bad byte reads as U+FFFD.
void Decode(std::string_view text, float fontSize, std::size_t maxBytes, std::vector<Glyph>& out);

// Whether a glyph draws a quad (spaces and tabs only advance).
inline bool IsVisible(char32_t cp) { return cp != U' ' && cp != U'\t' && cp != U'\n'; }

// Runs `line(start, end, width)` for each laid-out line of glyphs [start, end); returns the
// number of lines. A wrap width of 0 or less never wraps.
template <class LineFn>
int LayOut(const std::vector<Glyph>& glyphs, float wrapWidth, LineFn&& line) {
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
      if (wrapWidth > 0 && width + g.advance > wrapWidth + 1e-3f && end > start) break;
      if (g.cp == U' ') lastSpace = end;
      width += g.advance;
    }
    std::size_t next = end;
    if (!hardBreak && end < glyphs.size() && lastSpace != std::string::npos && lastSpace > start) {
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

// What a placement drew: the widest line and the number of lines.
struct Block {
  float widest = 0;
  int lines = 0;
};

// The widest line and the line count of the glyphs wrapped at `wrapWidth`.
inline Block Measure(const std::vector<Glyph>& glyphs, float wrapWidth) {
  Block block;
  if (glyphs.empty()) return block;
  block.lines = LayOut(glyphs, wrapWidth, [&](std::size_t, std::size_t, float w) { block.widest = std::max(block.widest, w); });
  return block;
}

// Places the lines inside `r` by the anchor (0 upper left ... 8 lower right: columns left,
// centre, right; rows upper, middle, lower), at most `maxLines` of them (negative: all), and
// calls quad(glyphIndex, xMin, yMin, xMax, yMax) for every visible glyph, line by line.
template <class QuadFn>
Block Place(const std::vector<Glyph>& glyphs, const Rect& r, int anchor, float lineHeight, float wrapWidth,
            int maxLines, QuadFn&& quad) {
  Block all = Measure(glyphs, wrapWidth);
  if (all.lines == 0) return all;
  Block drawn;
  drawn.lines = maxLines >= 0 ? std::min(all.lines, maxLines) : all.lines;
  const float alignX = static_cast<float>(anchor % 3) * 0.5f;
  const float alignY = static_cast<float>(anchor / 3) * 0.5f;
  const float totalHeight = static_cast<float>(drawn.lines) * lineHeight;
  float top = r.yMax() - (r.height - totalHeight) * alignY;
  int line = 0;
  LayOut(glyphs, wrapWidth, [&](std::size_t start, std::size_t end, float w) {
    if (line++ >= drawn.lines) return;
    drawn.widest = std::max(drawn.widest, w);
    float x = r.xMin() + (r.width - w) * alignX;
    const float bottom = top - lineHeight;
    for (std::size_t k = start; k < end; ++k) {
      const Glyph& g = glyphs[k];
      if (IsVisible(g.cp)) quad(k, x, bottom, x + g.advance, top);
      x += g.advance;
    }
    top = bottom;
  });
  return drawn;
}

}  // namespace vg::engine::glyphs
