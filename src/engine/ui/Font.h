#pragma once
// The engine's legacy font, headless: a dynamic font (glyphs rendered into its texture on demand,
// at any size) or a bitmap font (one size, its glyphs baked). Glyphs use the fixed metric of
// GlyphLayout.h. A font draws with its material, whose main texture is the font texture; both
// are made on first use unless set.
//
// A dynamic font keeps the distinct characters laid out so far in its texture. When a layout
// asks for characters that no longer fit (textureCapacity), the texture is rebuilt with just
// those characters and the runtime's textureRebuilt event is raised with the font, in the
// middle of that layout: every text drawn with the font must then lay itself out again.
// Tests raise the event themselves with RaiseTextureRebuilt.
//
// Font assets in the built-in resources, e.g. resources/Fonts/Label.json:
//   { "type": "Font", "m_FontSize": 32, "m_Dynamic": false }
// Main thread only.

#include <cstddef>
#include <string_view>
#include <unordered_set>

#include "engine/base/Delegate.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

class Font final : public DataObject {
 public:
  static constexpr int kMaxFontSize = 1000;
  static constexpr std::size_t kDefaultTextureCapacity = 1024;

  // A font of the given size (clamped to 1..kMaxFontSize), dynamic or bitmap.
  static Ref<Font> Create(int fontSize, bool dynamic);

  bool dynamic() const { return m_Dynamic; }
  void SetDynamic(bool value) { m_Dynamic = value; }
  // The font's own size: the size its bitmap glyphs were baked at, the default of a dynamic one.
  int fontSize() const;
  void SetFontSize(int size);

  Ref<Material> material() const;
  void SetMaterial(Ref<Material> material) { m_Material = std::move(material); }
  // The main texture of the material; null when the material has none.
  Ref<Texture> mainTexture() const;

  // How many distinct characters the texture of a dynamic font holds before it is rebuilt.
  std::size_t textureCapacity() const { return m_TextureCapacity; }
  void SetTextureCapacity(std::size_t capacity) { m_TextureCapacity = capacity < 1 ? 1 : capacity; }
  std::size_t charactersInTexture() const { return m_Characters.size(); }
  // Puts the code points of UTF-8 `text` into the texture of a dynamic font (bitmap fonts hold
  // all theirs); rebuilds the texture and raises textureRebuilt when they do not fit.
  void RequestCharactersInTexture(std::string_view text);

  // The current runtime's notice that a font's texture was rebuilt (handlers called guarded).
  static Event<Font*>& textureRebuilt();
  static void RaiseTextureRebuilt(Font* font);

  // Serialized fields.
  int m_FontSize = 16;
  bool m_Dynamic = true;

 private:
  mutable Ref<Material> m_Material;
  std::size_t m_TextureCapacity = kDefaultTextureCapacity;
  std::unordered_set<char32_t> m_Characters;
};

}  // namespace vg::engine
