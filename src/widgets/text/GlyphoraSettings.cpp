/*
 * Keeps the global text settings and the English flag in one static, created on first use and
 * reached through S().
 */
#include "widgets/text/GlyphoraSettings.h"

#include "engine/resources/Resources.h"

namespace vg::widgets {

namespace {

struct State {
  engine::Ref<GlyphoraSettings> global;
  bool isEnglish = false;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

GlyphoraSettings* GlyphoraSettings::Global() { return S().global.Get(); }

void GlyphoraSettings::SetGlobal(const engine::Ref<GlyphoraSettings>& settings) { S().global = settings; }

void GlyphoraSettings::LoadSettings() {
  // Settings already made current are kept, not replaced by the built-in ones.
  if (S().global != nullptr) return;
  S().global = engine::Resources::Load<GlyphoraSettings>("GlyphoraSettings");
}

// Assigning a fresh State resets the English flag along with the settings.
void GlyphoraSettings::ResetForTests() { S() = State{}; }

bool FontAssetUtilities::isEnglish() { return S().isEnglish; }
void FontAssetUtilities::SetIsEnglish(bool value) { S().isEnglish = value; }

}  // namespace vg::widgets
