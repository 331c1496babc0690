/*
 * Counts which writing systems the changed texts would need from a fallback font. Initialize seeds
 * a counter per script and attaches OnTextChanged to the UI runtime's text-changed event; the
 * handler then decodes the label's UTF-8 and matches its code points against the block table. The
 * counters and the initialized flag live in one process-wide State, which the static queries read.
 */
#include "widgets/text/MobileFontsManager.h"

#include <map>

#include "core/log/GLog.h"
#include "engine/loop/Runtime.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRuntime.h"

namespace vg::widgets {

namespace {

struct ScriptRange {
  const char* script;
  char32_t first;
  char32_t last;
};

// The writing systems with a system fallback font, by code-point block.
constexpr ScriptRange kScripts[] = {
    {"Arabic", 0x0600, 0x06FF},     {"Devanagari", 0x0900, 0x097F}, {"Thai", 0x0E00, 0x0E7F},
    {"Hangul", 0xAC00, 0xD7AF},     {"Kana", 0x3040, 0x30FF},       {"CJK", 0x4E00, 0x9FFF},
};

struct State {
  bool initialized = false;
  std::map<std::string, int> requests;
};

State& S() {
  static State s;
  return s;
}

// The code points of UTF-8 text; bytes that do not decode are skipped.
template <class F>
void ForEachCodePoint(const std::string& text, F&& visit) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx
    // 3, 11110xxx 4; anything else, a stray continuation byte included, is 0.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    // The mask strips the length bits and each further byte adds six: E4 B8 AD gives 0x4, then
    // 0x138, then 0x4E2D, which falls in the CJK block.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    visit(cp);
    i += length;
  }
}

void OnTextChanged(engine::Text* text) {
  if (text == nullptr) return;
  // One flag per script, so a text counts once for Thai however many Thai letters it holds, while
  // a mixed Thai and Hangul text counts for both.
  bool asked[std::size(kScripts)] = {};
  ForEachCodePoint(text->text(), [&](char32_t cp) {
    for (std::size_t k = 0; k < std::size(kScripts); ++k) {
      if (!asked[k] && cp >= kScripts[k].first && cp <= kScripts[k].last) {
        asked[k] = true;
        ++S().requests[kScripts[k].script];
      }
    }
  });
}

}  // namespace

void MobileFontsManager::Initialize() {
  if (S().initialized) return;
  S().initialized = true;
  for (const ScriptRange& range : kScripts) S().requests.emplace(range.script, 0);
  if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
    runtime->Extension<engine::UIRuntime>().textChanged.Add(&OnTextChanged);
  }
  core::GLog::Debug("[MobileFontsManager] fallback font loaders ready");
}

bool MobileFontsManager::IsInitialized() { return S().initialized; }

std::vector<std::string> MobileFontsManager::LoaderScripts() {
  std::vector<std::string> scripts;
  if (!S().initialized) return scripts;
  for (const ScriptRange& range : kScripts) scripts.emplace_back(range.script);
  return scripts;
}

int MobileFontsManager::FallbackRequests(const std::string& script) {
  auto found = S().requests.find(script);
  return found == S().requests.end() ? 0 : found->second;
}

void MobileFontsManager::ResetForTests() { S() = State{}; }

}  // namespace vg::widgets
