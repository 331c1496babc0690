#pragma once
// The engine's on-screen developer console (headless here: a visibility flag and a clear count).

namespace vg::engine {

class DeveloperConsole {
 public:
  static bool IsVisible();
  static void SetVisible(bool visible);
  static void Clear();
  static int ClearCount();
};

}  // namespace vg::engine
