#pragma once
// The font settings of a world text renderer. Plain record: its properties only read and write
// the fields. Read from a scene or template with from_json, which clamps the three sizes to
// 0..kMaxSize afterwards. The font is named by its path in the built-in resources, e.g.
//   "m_FontData": { "m_Font": "Fonts/Label", "m_FontSize": 14, "m_Alignment": 4 }

#include <nlohmann/json_fwd.hpp>

#include "engine/object/Object.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextGenerator.h"

namespace vg::engine {
class Font;
}

namespace vg::worldrender {

struct FontData {
  static constexpr int kMaxSize = 300;
  static FontData defaultFontData() { return FontData(); }

  engine::Ref<engine::Font> font() const { return m_Font; }
  void SetFont(engine::Ref<engine::Font> value) { m_Font = std::move(value); }
  int fontSize() const { return m_FontSize; }
  void SetFontSize(int value) { m_FontSize = value; }
  engine::FontStyle fontStyle() const { return m_FontStyle; }
  void SetFontStyle(engine::FontStyle value) { m_FontStyle = value; }
  bool bestFit() const { return m_BestFit; }
  void SetBestFit(bool value) { m_BestFit = value; }
  int minSize() const { return m_MinSize; }
  void SetMinSize(int value) { m_MinSize = value; }
  int maxSize() const { return m_MaxSize; }
  void SetMaxSize(int value) { m_MaxSize = value; }
  engine::TextAnchor alignment() const { return m_Alignment; }
  void SetAlignment(engine::TextAnchor value) { m_Alignment = value; }
  bool alignByGeometry() const { return m_AlignByGeometry; }
  void SetAlignByGeometry(bool value) { m_AlignByGeometry = value; }
  bool richText() const { return m_RichText; }
  void SetRichText(bool value) { m_RichText = value; }
  engine::HorizontalWrapMode horizontalOverflow() const { return m_HorizontalOverflow; }
  void SetHorizontalOverflow(engine::HorizontalWrapMode value) { m_HorizontalOverflow = value; }
  engine::VerticalWrapMode verticalOverflow() const { return m_VerticalOverflow; }
  void SetVerticalOverflow(engine::VerticalWrapMode value) { m_VerticalOverflow = value; }
  float lineSpacing() const { return m_LineSpacing; }
  void SetLineSpacing(float value) { m_LineSpacing = value; }

  // What follows loading: the font size and the best-fit range clamped to 0..kMaxSize.
  void OnAfterDeserialize();

  engine::Ref<engine::Font> m_Font;
  int m_FontSize = 14;
  engine::FontStyle m_FontStyle = engine::FontStyle::Normal;
  bool m_BestFit = false;
  int m_MinSize = 10;
  int m_MaxSize = 40;
  engine::TextAnchor m_Alignment = engine::TextAnchor::UpperLeft;
  bool m_AlignByGeometry = false;
  bool m_RichText = true;
  engine::HorizontalWrapMode m_HorizontalOverflow = engine::HorizontalWrapMode::Wrap;
  engine::VerticalWrapMode m_VerticalOverflow = engine::VerticalWrapMode::Truncate;
  float m_LineSpacing = 1.0f;
};

// Reads the fields present (the others keep their values), then OnAfterDeserialize. A font
// path that names no font asset is logged and leaves the font empty; a value of the wrong kind
// throws, as every field reader does.
void from_json(const nlohmann::json& data, FontData& fontData);

}  // namespace vg::worldrender
