/*
 * Keeps a material's shader, property values and keywords, and answers lookups by property id. The
 * serialized fields stay as they are until a value or keyword is first needed; EnsureLoaded then
 * turns them into m_Values and m_KeywordSet, which later reads and writes use. Value reads go
 * through FindValue, which tries the material's list before the shader's default, and writes go
 * through Set. The shader is resolved separately, from its name, by shader(). Since const readers
 * fill these mutable caches, even a first read changes the object.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cctype>

#include "engine/render/ComputeBuffer.h"

namespace vg::engine {

namespace {
// Gives -1 for a character that is no hex digit, so the result must be tested before it is used in
// arithmetic.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Writes out only on success, so a failed parse leaves the caller's colour as it was. "#FF8000"
// gives the pairs 255, 128 and 0, hence about (1, 0.502, 0), and alpha keeps its initial 1 because
// there is no fourth pair.
bool ParseHtmlColor(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

int Material::ColorId() {
  static const int id = ShaderPropertyToID("_Color");
  return id;
}

int Material::MainTexId() {
  static const int id = ShaderPropertyToID("_MainTex");
  return id;
}

Ref<Material> Material::Create(Ref<Shader> shader) {
  Ref<Material> material = Object::Create<Material>();
  material->SetShader(std::move(shader));
  if (Shader* s = material->m_ShaderRef.Get()) material->SetName(s->GetName());
  return material;
}

Ref<Material> Material::CreateCopy(const Material& source, bool asInstance) {
  Ref<Material> copy = Object::Create<Material>();
  // The name is set here because CopyPropertiesFrom leaves it out.
  copy->SetName(asInstance ? source.GetName() + " (Instance)" : source.GetName());
  copy->CopyPropertiesFrom(source);
  return copy;
}

void Material::EnsureLoaded() const {
  if (m_Loaded) return;
  m_Loaded = true;
  Color colour;
  // Text that does not parse adds no value, so "_Color" then falls through to the shader's
  // default.
  if (ParseHtmlColor(m_Color, colour)) m_Values.emplace_back(ColorId(), colour);
  for (const auto& [name, value] : m_Floats) m_Values.emplace_back(ShaderPropertyToID(name), value);
  for (const std::string& keyword : m_Keywords) m_KeywordSet.insert(keyword);
}

Ref<Shader> Material::shader() const {
  // Without a current Runtime the result stays null and nothing is cached, so a later call tries
  // again.
  if (!m_ShaderRef && !m_Shader.empty() && Runtime::TryCurrent() != nullptr) {
    m_ShaderRef = ShaderState::Current().FindOrAdd(m_Shader);
  }
  return m_ShaderRef;
}

void Material::SetShader(Ref<Shader> shader) {
  m_ShaderRef = std::move(shader);
  // Keeps the name in step with the reference. With a null shader the name must become empty too,
  // or shader() would look the old one up again.
  m_Shader = m_ShaderRef ? m_ShaderRef->GetName() : std::string();
}

// Looks at shader declarations and texture slots, not at m_Values: setting a value does not by
// itself make a property count as present.
bool Material::HasProperty(int id) const {
  if (Ref<Shader> s = shader(); s && s->HasProperty(id)) return true;
  const std::string name = ShaderPropertyName(id);
  return m_Textures.count(name) != 0;
}

bool Material::HasProperty(std::string_view name) const {
  if (m_Textures.count(std::string(name)) != 0) return true;
  Ref<Shader> s = shader();
  return s && s->HasProperty(ShaderPropertyToID(name));
}

void Material::Set(int id, ShaderValue value) {
  // Loading must come first; otherwise a later load would append the serialized value behind this
  // one and add the serialized keywords late.
  EnsureLoaded();
  for (auto& [key, existing] : m_Values) {
    if (key == id) {
      existing = std::move(value);
      return;
    }
  }
  m_Values.emplace_back(id, std::move(value));
}

// The pointer may refer into m_Values, so a later Set that adds an entry can invalidate it. Use it
// at once or copy the value.
const ShaderValue* Material::FindValue(int id) const {
  EnsureLoaded();
  for (const auto& [key, value] : m_Values) {
    if (key == id) return &value;
  }
  Ref<Shader> s = shader();
  return s ? s->DefaultOf(id) : nullptr;
}

Vector4 Material::TextureScaleOffset(std::string_view name) const {
  const ShaderValue* value = FindValue(ShaderPropertyToID(std::string(name) + "_ST"));
  return value ? ShaderValueAsVector(*value) : Vector4(1, 1, 0, 0);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
  const Vector4 st = TextureScaleOffset(name);
  return {st.z, st.w};
}

Vector2 Material::GetTextureScale(std::string_view name) const {
  const Vector4 st = TextureScaleOffset(name);
  return {st.x, st.y};
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
  // Scale and offset share one vector, so the half that is not being set is read back and written
  // again unchanged.
  const Vector4 st = TextureScaleOffset(name);
  SetVector(std::string(name) + "_ST", Vector4(st.x, st.y, offset.x, offset.y));
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) {
  const Vector4 st = TextureScaleOffset(name);
  SetVector(std::string(name) + "_ST", Vector4(scale.x, scale.y, st.z, st.w));
}

void Material::EnableKeyword(std::string_view keyword) { SetKeyword(keyword, true); }
void Material::DisableKeyword(std::string_view keyword) { SetKeyword(keyword, false); }

void Material::SetKeyword(std::string_view keyword, bool enabled) {
  EnsureLoaded();
  if (keyword.empty()) return;
  if (enabled) {
    m_KeywordSet.emplace(keyword);
  } else if (auto it = m_KeywordSet.find(keyword); it != m_KeywordSet.end()) {
    m_KeywordSet.erase(it);
  }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  EnsureLoaded();
  return m_KeywordSet.find(keyword) != m_KeywordSet.end();
}

std::vector<std::string> Material::shaderKeywords() const {
  EnsureLoaded();
  return {m_KeywordSet.begin(), m_KeywordSet.end()};
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords) {
  EnsureLoaded();
  // Replaces the whole set, so the serialized keywords are dropped as well unless they are listed
  // again.
  m_KeywordSet.clear();
  for (const std::string& k : keywords) {
    if (!k.empty()) m_KeywordSet.insert(k);
  }
}

int Material::renderQueue() const {
  // Any negative queue, not just -1, defers to the shader.
  if (m_RenderQueue >= 0) return m_RenderQueue;
  Ref<Shader> s = shader();
  return s ? s->renderQueue() : 2000;
}

void Material::CopyPropertiesFrom(const Material& other) {
  // The source must be loaded before its m_Values and m_KeywordSet are copied, or the copy would
  // take empty ones.
  other.EnsureLoaded();
  m_Shader = other.m_Shader;
  m_ShaderRef = other.shader();
  m_Color = other.m_Color;
  m_Textures = other.m_Textures;
  m_Floats = other.m_Floats;
  m_Keywords = other.m_Keywords;
  m_EnableInstancing = other.m_EnableInstancing;
  m_RenderQueue = other.m_RenderQueue;
  m_Values = other.m_Values;
  m_KeywordSet = other.m_KeywordSet;
  // The copied values are already converted. Loading again would append duplicates and bring back
  // serialized keywords that had been disabled on the source.
  m_Loaded = true;
}

}  // namespace vg::engine
