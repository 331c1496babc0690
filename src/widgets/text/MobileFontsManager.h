#pragma once
// The system fallback fonts: once per process, Initialize creates one loader per writing system
// the client can show (Arabic, Devanagari, Thai, CJK, ...) and hooks the text elements'
// missing-glyph event (the engine's text-changed event), so that a text with a glyph that the
// label's font lacks asks the loader of its script. Later calls do nothing. Main thread.

#include <string>
#include <vector>

namespace vg::widgets {

class MobileFontsManager {
 public:
  static void Initialize();
  static bool IsInitialized();
  // The scripts with a loader, in creation order.
  static std::vector<std::string> LoaderScripts();
  // Texts that asked a fallback loader so far, per script.
  static int FallbackRequests(const std::string& script);
  static void ResetForTests();
};

}  // namespace vg::widgets
