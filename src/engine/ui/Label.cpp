/*
 * Each setter keeps its new value and marks the vertices dirty only on a change; OnPopulateMesh
 * then lays out the quads from the stored text, size and alignment.
 */
#include "engine/ui/Label.h"

#include <array>

#include "engine/ui/GlyphLayout.h"
#include "engine/ui/Text.h"

namespace vg::engine {

void Label::SetText(std::string text) {
  // Cut before comparing, so setting the same overlong text again still matches the stored one.
  if (text.size() > kMaxLength) text.resize(kMaxLength);
  if (text == m_Text) return;
  m_Text = std::move(text);
  SetVerticesDirty();
}

void Label::SetFontSize(float size) {
  // Written as a negation because NaN fails every comparison and must end up as 1 too.
  if (!(size > 0)) size = 1;
  if (size == m_FontSize) return;
  m_FontSize = size;
  SetVerticesDirty();
}

void Label::SetAlignment(TextAnchor alignment) {
  if (alignment == m_Alignment) return;
  m_Alignment = alignment;
  SetVerticesDirty();
}

void Label::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = VertexColor();
  AddGlyphQuads(vh, m_Text, m_FontSize, r, m_Alignment, m_FontSize * glyphs::kLineHeight, r.width, {c, c, c, c});
}

}  // namespace vg::engine
