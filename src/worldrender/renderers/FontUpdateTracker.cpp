/*
 * Keeps, for each font, the list of text renderers to notify when that font's texture is rebuilt.
 * The lists live in an extension of the current runtime, and the first font added subscribes to
 * the notice while the removal of the last one unsubscribes. When the notice arrives, the texts
 * listed under that font are called one by one.
 */
#include "worldrender/renderers/FontUpdateTracker.h"

#include <algorithm>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/ui/Font.h"
#include "worldrender/renderers/TextMeshRenderer.h"

namespace vg::worldrender {

// Holds one entry per font. TrackText adds a text to its entry in the same call that creates it,
// and UntrackText erases entries whose list has run empty.
class FontUpdateTracker::Tracked final : public engine::RuntimeExtension {
 public:
  explicit Tracked(engine::Runtime&) {}

  struct Entry {
    engine::Ref<engine::Font> font;
    std::vector<engine::Ref<TextMeshRenderer>> texts;
  };
  std::vector<Entry> fonts;
  bool subscribed = false;

  Entry* Find(const engine::Font* font) {
    for (Entry& entry : fonts) {
      if (entry.font.Get() == font) return &entry;
    }
    return nullptr;
  }

  void Subscribe() {
    if (subscribed) return;
    engine::Font::textureRebuilt().Add(&FontUpdateTracker::RebuildForFont);
    subscribed = true;
  }
  void Unsubscribe() {
    if (!subscribed) return;
    // The flag drops before the runtime is checked, so it reads false even when there is no
    // running runtime to remove the handler from.
    subscribed = false;
    // A runtime shutting down drops its notices with it.
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (runtime != nullptr && !runtime->IsShutDown()) {
      engine::Font::textureRebuilt().Remove(&FontUpdateTracker::RebuildForFont);
    }
  }

  // The running runtime's lists; made on first use unless `create` is false (untracking while
  // the runtime shuts down must not bring them back).
  static Tracked* Current(bool create) {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (runtime == nullptr) return nullptr;
    return create && !runtime->IsShutDown() ? &runtime->Extension<Tracked>() : runtime->FindExtension<Tracked>();
  }
};

void FontUpdateTracker::TrackText(TextMeshRenderer* text) {
  if (text == nullptr) return;
  // The text is filed under the font it has at this moment. A later change of font does not move
  // it, so the caller has to untrack and track again.
  engine::Font* font = text->font().Get();
  Tracked* tracked = Tracked::Current(true);
  if (font == nullptr || tracked == nullptr) return;
  Tracked::Entry* entry = tracked->Find(font);
  if (entry == nullptr) {
    tracked->fonts.push_back(Tracked::Entry{engine::Ref<engine::Font>(font), {}});
    // The pointer is taken after the push, since growing the vector may move its entries.
    entry = &tracked->fonts.back();
    tracked->Subscribe();
  }
  for (const engine::Ref<TextMeshRenderer>& known : entry->texts) {
    if (known.Get() == text) return;
  }
  entry->texts.emplace_back(text);
}

// Searches by text and not by its current font, so it also works after the text has switched to
// another font.
void FontUpdateTracker::UntrackText(TextMeshRenderer* text) {
  Tracked* tracked = Tracked::Current(false);
  if (tracked == nullptr) return;
  // Every list, and the dead texts and fonts with it: a font destroyed meanwhile leaves no
  // entry behind.
  for (Tracked::Entry& entry : tracked->fonts) {
    std::erase_if(entry.texts, [text](const engine::Ref<TextMeshRenderer>& t) { return !t || t.Get() == text; });
  }
  // Texts are pruned first, so an entry whose last text has just gone is dropped in the same call.
  std::erase_if(tracked->fonts, [](const Tracked::Entry& entry) { return !entry.font || entry.texts.empty(); });
  if (tracked->fonts.empty()) tracked->Unsubscribe();
}

void FontUpdateTracker::RebuildForFont(engine::Font* font) {
  Tracked* tracked = Tracked::Current(false);
  if (tracked == nullptr || font == nullptr) return;
  Tracked::Entry* entry = tracked->Find(font);
  if (entry == nullptr) return;
  // A text may untrack itself (or others) while it hears the notice.
  const std::vector<engine::Ref<TextMeshRenderer>> texts = entry->texts;
  for (const engine::Ref<TextMeshRenderer>& text : texts) {
    // The handle is resolved just before each call, as an earlier text's reaction may have
    // destroyed this one.
    if (TextMeshRenderer* t = text.Get()) t->FontTextureChanged();
  }
}

std::size_t FontUpdateTracker::trackedCount(const engine::Font* font) {
  Tracked* tracked = Tracked::Current(false);
  Tracked::Entry* entry = tracked != nullptr ? tracked->Find(font) : nullptr;
  return entry != nullptr ? entry->texts.size() : 0;
}

bool FontUpdateTracker::isSubscribed() {
  Tracked* tracked = Tracked::Current(false);
  return tracked != nullptr && tracked->subscribed;
}

}  // namespace vg::worldrender
