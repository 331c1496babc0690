/*
 * Loads a text renderer's font settings from JSON, field by field, over whatever the record
 * already holds. Absent keys leave their fields alone, and the sizes are clamped in a last step
 * once they have all been read.
 */
#include "worldrender/renderers/FontData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log/Logger.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Font.h"

namespace vg::worldrender {

namespace {

// A serialized enum: its number, or the value kept when the number is out of its range.
template <class E>
void ReadEnum(const nlohmann::json& data, const char* key, int last, E& field) {
  const auto found = data.find(key);
  if (found == data.end()) return;
  const int value = found->get<int>();
  // With `last` at 8, a stored 8 is taken while 9 or -1 leaves the field as it was.
  if (value >= 0 && value <= last) field = static_cast<E>(value);
}

template <class V>
void ReadValue(const nlohmann::json& data, const char* key, V& field) {
  const auto found = data.find(key);
  if (found != data.end()) found->get_to(field);
}

}  // namespace

void FontData::OnAfterDeserialize() {
  // Each size is clamped by itself: 500 becomes 300 and -5 becomes 0.
  m_FontSize = std::clamp(m_FontSize, 0, kMaxSize);
  m_MinSize = std::clamp(m_MinSize, 0, kMaxSize);
  m_MaxSize = std::clamp(m_MaxSize, 0, kMaxSize);
}

void from_json(const nlohmann::json& data, FontData& fontData) {
  if (const auto font = data.find("m_Font"); font != data.end()) {
    // An explicit null clears the font, whereas a missing key keeps the one already set.
    if (font->is_null()) {
      fontData.m_Font = {};
    } else {
      const std::string path = font->get<std::string>();
      fontData.m_Font = engine::Resources::Load<engine::Font>(path);
      if (!fontData.m_Font) engine::Debug::LogError("FontData: no font asset at '" + path + "'");
    }
  }
  ReadValue(data, "m_FontSize", fontData.m_FontSize);
  ReadEnum(data, "m_FontStyle", 3, fontData.m_FontStyle);
  ReadValue(data, "m_BestFit", fontData.m_BestFit);
  ReadValue(data, "m_MinSize", fontData.m_MinSize);
  ReadValue(data, "m_MaxSize", fontData.m_MaxSize);
  ReadEnum(data, "m_Alignment", 8, fontData.m_Alignment);
  ReadValue(data, "m_AlignByGeometry", fontData.m_AlignByGeometry);
  ReadValue(data, "m_RichText", fontData.m_RichText);
  ReadEnum(data, "m_HorizontalOverflow", 1, fontData.m_HorizontalOverflow);
  ReadEnum(data, "m_VerticalOverflow", 1, fontData.m_VerticalOverflow);
  ReadValue(data, "m_LineSpacing", fontData.m_LineSpacing);
  // This has to follow the reads above, because they store the sizes exactly as the data gives
  // them.
  fontData.OnAfterDeserialize();
}

}  // namespace vg::worldrender
