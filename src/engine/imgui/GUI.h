#pragma once
// The immediate-mode GUI, headless: a GUI matrix, styles (font size, normal background) and
// label draws that are recorded per frame instead of drawn. Text size comes from a fixed glyph
// metric: every character is 0.5 x font size wide and a line is 1.2 x font size high. Main
// thread only; state lives in the current runtime.

#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/object/Object.h"

namespace vg::engine {

class Texture2D;

struct GUIStyleState {
  Ref<Texture2D> background;
};

class GUIStyle {
 public:
  int fontSize = 0;  // 0: the default size
  GUIStyleState normal;
  static constexpr int kDefaultFontSize = 13;

  // Width: the longest line; height: the line count. Rich-text tags ("<color=...>", "</color>")
  // take no room.
  Vector2 CalcSize(const std::string& text) const;
};

struct GUIContent {
  std::string text;
};

// One recorded label: where (after the GUI matrix), what and with which style's font size.
struct GUILabelDraw {
  Rect position;
  Matrix4x4 matrix;
  std::string text;
  int fontSize = 0;
  bool hasBackground = false;
};

class GUI {
 public:
  static Matrix4x4 matrix();
  static void SetMatrix(const Matrix4x4& matrix);
  static void Label(const Rect& position, const GUIContent& content, const GUIStyle& style);
  static void Label(const Rect& position, const std::string& text, const GUIStyle& style) {
    Label(position, GUIContent{text}, style);
  }
  // The labels drawn since the last clear (the frame loop does not clear them; tests do).
  static const std::vector<GUILabelDraw>& recordedLabels();
  static void ClearRecorded();
};

}  // namespace vg::engine
