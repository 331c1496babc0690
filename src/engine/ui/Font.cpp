/*
 * Works out which characters a font's texture holds and makes the font's material on demand. Code
 * that lays out text passes it to RequestCharactersInTexture, which either adds the new characters
 * to the set or starts the set over and raises textureRebuilt. The event lives in an extension of
 * the current runtime, so its subscribers belong to that runtime and not to a font.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GlyphLayout.h"

namespace vg::engine {

namespace {

class FontEvents final : public RuntimeExtension {
 public:
  explicit FontEvents(Runtime&) {}
  Event<Font*> textureRebuilt;
};

constexpr int kFontTextureSize = 256;

}  // namespace

Ref<Font> Font::Create(int fontSize, bool dynamic) {
  Ref<Font> font = Object::Create<Font>();
  if (Font* f = font.Get()) {
    f->SetFontSize(fontSize);
    f->m_Dynamic = dynamic;
  }
  return font;
}

// Clamped on reading too, because m_FontSize is a public serialized field that can be set without
// SetFontSize: a stored 0 reads as 1, 5000 as 1000.
int Font::fontSize() const { return std::clamp(m_FontSize, 1, kMaxFontSize); }

void Font::SetFontSize(int size) { m_FontSize = std::clamp(size, 1, kMaxFontSize); }

Ref<Material> Font::material() const {
  if (!m_Material) {
    // Cached in a mutable field, so const callers share one material; setting a null material
    // makes the next call build this default again.
    m_Material = Material::Create(Shader::Find("UI/Default"));
    if (Material* material = m_Material.Get()) {
      material->SetName(GetName() + " Material");
      material->SetMainTexture(Texture2D::Create(kFontTextureSize, kFontTextureSize, TextureFormat::Alpha8, false));
    }
  }
  return m_Material;
}

Ref<Texture> Font::mainTexture() const {
  Material* m = material().Get();
  return m != nullptr ? m->mainTexture() : Ref<Texture>();
}

void Font::RequestCharactersInTexture(std::string_view text) {
  if (!m_Dynamic) return;
  static thread_local std::vector<glyphs::Glyph> t_Glyphs;
  // Size 1 will do, since only the code points are read here, not the advances.
  glyphs::Decode(text, 1, text.size(), t_Glyphs);
  std::size_t missing = 0;
  for (const glyphs::Glyph& g : t_Glyphs) {
    if (glyphs::IsVisible(g.cp) && !m_Characters.contains(g.cp)) ++missing;
  }
  if (missing == 0) return;
  if (m_Characters.size() + missing > m_TextureCapacity) {
    m_Characters.clear();
    for (const glyphs::Glyph& g : t_Glyphs) {
      if (glyphs::IsVisible(g.cp) && m_Characters.size() < m_TextureCapacity) m_Characters.insert(g.cp);
    }
    // Raised last, when the new set is filled and t_Glyphs is no longer read, because a handler
    // that lays text out again may re-enter this method and overwrite that buffer.
    RaiseTextureRebuilt(this);
    return;
  }
  for (const glyphs::Glyph& g : t_Glyphs) {
    if (glyphs::IsVisible(g.cp)) m_Characters.insert(g.cp);
  }
}

Event<Font*>& Font::textureRebuilt() { return Runtime::Current().Extension<FontEvents>().textureRebuilt; }

void Font::RaiseTextureRebuilt(Font* font) { textureRebuilt().InvokeGuarded("Font.textureRebuilt", font); }

}  // namespace vg::engine
