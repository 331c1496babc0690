#pragma once
// A material: a shader, property values by id and keywords. A property the material has no
// value for reads as the shader's declared default (else zero). Materials come from a shader
// (Material::Create), as a copy of another (Material::CreateCopy), or from a package, whose
// payload fills the serialized fields:
//   { "m_Shader": "UI/Default", "m_Color": "#FFFFFFFF", "m_Textures": { "_BaseMap": "a.png" },
//     "m_Floats": { "_Cutoff": 0.5 }, "m_Keywords": ["RAIN_ON"], "m_EnableInstancing": true,
//     "m_RenderQueue": -1 }
// m_Textures names the shader's texture slots (and the texture asset each starts with); a slot
// counts as a property of the material even when the shader's declarations are unknown.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderValue.h"
#include "engine/render/ShaderValueGetters.h"
#include "engine/render/ShaderValueSetters.h"
#include "engine/render/Texture.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

class Material final : public DataObject,
                       public ShaderValueSetters<Material>,
                       public ShaderValueGetters<Material> {
 public:
  static Ref<Material> Create(Ref<Shader> shader);
  // A new material with the source's shader, values and keywords; named "<source> (Instance)"
  // when asked, as renderers name their own instances.
  static Ref<Material> CreateCopy(const Material& source, bool asInstance = false);

  // The shader; found (or made known) by the serialized name on first use. Null without one.
  Ref<Shader> shader() const;
  void SetShader(Ref<Shader> shader);

  // A property the shader declares, or a texture slot of the serialized material.
  bool HasProperty(int id) const;
  bool HasProperty(std::string_view name) const;

  using ShaderValueSetters::SetColor;
  using ShaderValueSetters::SetTexture;
  // Any engine object reference: a texture is set, anything else clears the slot.
  template <class T>
    requires(!std::is_convertible_v<T*, Texture*>)
  void SetTexture(std::string_view name, const Ref<T>& object) {
    SetTexture(name, object.template As<Texture>());
  }

  // The material's own value, else the shader's default; null for neither.
  const ShaderValue* FindValue(int id) const;

  // "_Color" and "_MainTex", as the engine's shorthands.
  Color color() const { return GetColor(ColorId()); }
  void SetColor(const Color& value) { SetColor(ColorId(), value); }
  Ref<Texture> mainTexture() const { return GetTexture(MainTexId()); }
  void SetMainTexture(Ref<Texture> texture) { SetTexture(MainTexId(), std::move(texture)); }

  // A texture slot's placement, kept as the vector "<name>_ST" = (scale.x, scale.y, offset.x,
  // offset.y) that shaders read; scale (1, 1) and offset (0, 0) until set.
  Vector2 GetTextureOffset(std::string_view name) const;
  Vector2 GetTextureScale(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vector2 offset);
  void SetTextureScale(std::string_view name, Vector2 scale);
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }
  void SetMainTextureScale(Vector2 scale) { SetTextureScale("_MainTex", scale); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  void SetKeyword(std::string_view keyword, bool enabled);
  bool IsKeywordEnabled(std::string_view keyword) const;
  std::vector<std::string> shaderKeywords() const;
  void SetShaderKeywords(const std::vector<std::string>& keywords);

  bool enableInstancing() const { return m_EnableInstancing; }
  void SetEnableInstancing(bool enable) { m_EnableInstancing = enable; }
  // -1 (the default) reads as the shader's queue.
  int renderQueue() const;
  void SetRenderQueue(int queue) { m_RenderQueue = queue; }

  // Shader, values, keywords and texture slots, as a material instance starts out.
  void CopyPropertiesFrom(const Material& other);

  // Serialized fields (see the file comment).
  std::string m_Shader;
  std::string m_Color = "#FFFFFFFF";
  std::map<std::string, std::string> m_Textures;
  std::map<std::string, float> m_Floats;
  std::vector<std::string> m_Keywords;
  bool m_EnableInstancing = false;
  int m_RenderQueue = -1;

 private:
  friend class ShaderValueSetters<Material>;
  static int ColorId();
  static int MainTexId();
  void Set(int id, ShaderValue value);
  Vector4 TextureScaleOffset(std::string_view name) const;
  // Turns the serialized colour, floats and keywords into values once.
  void EnsureLoaded() const;

  mutable bool m_Loaded = false;
  mutable Ref<Shader> m_ShaderRef;
  mutable std::vector<std::pair<int, ShaderValue>> m_Values;
  mutable std::set<std::string, std::less<>> m_KeywordSet;
};

// "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false for anything else.
bool ParseHtmlColor(std::string_view text, Color& out);

}  // namespace vg::engine
