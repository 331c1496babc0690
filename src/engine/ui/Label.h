#pragma once
// The engine's plain UI text label: a text, its size and alignment, drawn as one quad a glyph in
// the graphic's colour with the same glyph metric as Text. It has none of the text package's
// material settings or gradient, and it is a different kind for everything that looks for texts.

#include <cstddef>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace vg::engine {

class Label final : public Graphic {
 public:
  // Longer texts are cut here (bytes).
  static constexpr std::size_t kMaxLength = 1u << 16;

  const std::string& text() const { return m_Text; }
  void SetText(std::string text);
  float fontSize() const { return m_FontSize; }
  // Sizes of 0 or less, or not a number, become 1.
  void SetFontSize(float size);
  TextAnchor alignment() const { return m_Alignment; }
  void SetAlignment(TextAnchor alignment);

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  friend void RegisterUiTypes();
  std::string m_Text;
  float m_FontSize = 14;
  TextAnchor m_Alignment = TextAnchor::UpperLeft;
};

}  // namespace vg::engine
