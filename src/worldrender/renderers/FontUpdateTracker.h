#pragma once
// Re-marks the world texts whose dynamic font texture was rebuilt. A text renderer is tracked
// under its font while it is enabled and has one; the tracker listens to the runtime's
// font-texture-rebuilt notice while it tracks any text. The lists belong to the running
// runtime and hold weak handles. Main thread only.

#include <cstddef>

namespace vg::engine {
class Font;
}

namespace vg::worldrender {

class TextMeshRenderer;

class FontUpdateTracker {
 public:
  // Nothing when the text has no font; a text tracked already is not added twice.
  static void TrackText(TextMeshRenderer* text);
  // Takes the text off every font's list; fonts left without texts are forgotten.
  static void UntrackText(TextMeshRenderer* text);
  // Every live text tracked under the font hears FontTextureChanged.
  static void RebuildForFont(engine::Font* font);

  // How many texts the font has tracked, and whether the tracker listens to the notice.
  static std::size_t trackedCount(const engine::Font* font);
  static bool isSubscribed();

 private:
  class Tracked;
};

}  // namespace vg::worldrender
