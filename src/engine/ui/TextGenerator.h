#pragma once
// The engine's legacy text layout generator: lays a text out with a font (Font.h) inside a box
// and yields UI vertices, four per drawn glyph (bottom left, top left, top right, bottom right;
// texture coordinates (0, 0) to (1, 1) over the glyph), followed by one trailing empty quad at
// the end of the text, which callers drop. Glyphs follow the fixed metric of GlyphLayout.h in
// the font size of the settings (a dynamic font; 0: the font's own) or the font's own size (a
// bitmap font); the positions are in the box's space with the pivot at the origin:
//   extents, pivot       the box is extents wide and high, the pivot (fractions of it) at (0, 0)
//   textAnchor           where the lines sit in the box (rows upper, middle, lower; columns
//                        left, centre, right)
//   lineSpacing          multiplies the line height
//   horizontalOverflow   Wrap breaks lines at the box width; Overflow never breaks them
//   verticalOverflow     Truncate drops the lines below the box; Overflow keeps them
//   resizeTextForBestFit the largest size from resizeTextMinSize to resizeTextMaxSize at which
//                        the text fits the box (the minimum when none does); dynamic fonts only
//   scaleFactor          the layout is made at size and extents times it, the vertices divided
//                        by it
// Rich text, the font style and geometry alignment do not change the fixed metric; the bounds
// switches (updateBounds, generateOutOfBounds) change nothing either. An anchor outside 0..8
// reads as UpperLeft.
// Problems (no font, a size or style asked of a bitmap font) are logged against the context
// object given to Populate. A dynamic font gets the characters requested first, which may
// rebuild its texture (Font::textureRebuilt) in the middle of the layout.
//
// Populate keeps its result while the text and settings stay the same; Invalidate forgets it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/object/Object.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/VertexHelper.h"

namespace vg::engine {

class Font;

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
  Ref<Font> font;
  Color color = Color::white;
  int fontSize = 0;
  float lineSpacing = 1;
  bool richText = false;
  float scaleFactor = 1;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  bool alignByGeometry = false;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 0;
  int resizeTextMaxSize = 0;
  bool updateBounds = false;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  Vector2 generationExtents{0, 0};
  Vector2 pivot{0, 0};
  bool generateOutOfBounds = false;

  friend bool operator==(const TextGenerationSettings&, const TextGenerationSettings&) = default;
};

class TextGenerator {
 public:
  static constexpr int kDefaultCapacity = 50;
  // Longer texts are cut here (bytes) rather than laid out.
  static constexpr std::size_t kMaxLength = 1u << 20;

  // Room for `initialCapacity` characters.
  explicit TextGenerator(int initialCapacity = kDefaultCapacity);

  // Lays `text` out; false (logged against `context`) when it cannot, with no vertices.
  bool Populate(std::string_view text, const TextGenerationSettings& settings, const Object* context = nullptr);
  void Invalidate() { m_Valid = false; }

  const std::vector<UIVertex>& verts() const { return m_Verts; }
  int vertexCount() const { return static_cast<int>(m_Verts.size()); }
  int lineCount() const { return m_LineCount; }
  // The size the glyphs were laid out at (the best fit's choice with best fit).
  int fontSizeUsedForBestFit() const { return m_FontSizeUsed; }
  // The widest line of `text` unwrapped, and the height of its lines wrapped as Populate wraps
  // them, in the vertices' units.
  float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
  float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

 private:
  bool Generate(std::string_view text, const TextGenerationSettings& settings, const Object* context);

  std::vector<UIVertex> m_Verts;
  std::string m_LastText;
  TextGenerationSettings m_LastSettings;
  bool m_Valid = false;
  bool m_LastResult = false;
  int m_LineCount = 0;
  int m_FontSizeUsed = 0;
};

}  // namespace vg::engine
