/*
 * Measures text with a fixed glyph metric and records label draws in a list instead of painting
 * them. The matrix and the list sit in an extension of the current runtime, so another runtime has
 * its own. SetMatrix affects the labels recorded after it, because Label stores a copy of the
 * matrix with each entry.
 */
#include "engine/imgui/GUI.h"

#include <algorithm>

#include "engine/loop/Runtime.h"
#include "engine/render/Texture2D.h"

namespace vg::engine {
namespace {

class GUIState final : public RuntimeExtension {
 public:
  explicit GUIState(Runtime&) {}
  Matrix4x4 matrix = Matrix4x4::identity;
  std::vector<GUILabelDraw> labels;
};

GUIState& State() { return Runtime::Current().Extension<GUIState>(); }

constexpr std::size_t kMaxRecordedLabels = 4096;

}  // namespace

// Empty text still counts as one line, with width 0. At font size 10, "ab\nc" has a longest line
// of 2 and 2 lines, giving 10 x 24.
Vector2 GUIStyle::CalcSize(const std::string& text) const {
  const float size = static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize);
  int lines = 1;
  int column = 0;
  int longest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      const std::size_t close = text.find('>', i);
      // A '<' with no '>' after it yields an empty tag, so it is measured as an ordinary
      // character.
      const std::string_view tag = std::string_view(text).substr(i, close == std::string::npos ? 0 : close - i + 1);
      if (tag.rfind("<color=", 0) == 0 || tag == "</color>") {
        i = close;
        continue;
      }
    }
    if (c == '\n') {
      ++lines;
      column = 0;
      continue;
    }
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    longest = std::max(longest, ++column);
  }
  return {static_cast<float>(longest) * size * 0.5f, static_cast<float>(lines) * size * 1.2f};
}

Matrix4x4 GUI::matrix() { return State().matrix; }
void GUI::SetMatrix(const Matrix4x4& matrix) { State().matrix = matrix; }

void GUI::Label(const Rect& position, const GUIContent& content, const GUIStyle& style) {
  GUIState& state = State();
  // At the limit the oldest label is dropped, so the list keeps the latest 4096.
  if (state.labels.size() >= kMaxRecordedLabels) state.labels.erase(state.labels.begin());
  state.labels.push_back(GUILabelDraw{position, state.matrix, content.text,
                                      style.fontSize > 0 ? style.fontSize : GUIStyle::kDefaultFontSize,
                                      static_cast<bool>(style.normal.background)});
}

const std::vector<GUILabelDraw>& GUI::recordedLabels() { return State().labels; }
void GUI::ClearRecorded() { State().labels.clear(); }

}  // namespace vg::engine
