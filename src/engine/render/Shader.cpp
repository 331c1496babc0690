/*
 * Keeps the registry of shaders by name and the global shader values and keywords, both reached
 * through the current Runtime's ShaderState. The static Shader functions only forward there:
 * setters go through GlobalShaderState, which stores the new state and then records the change in
 * a bounded history, and getters convert the stored variant to the type asked for. A shader's
 * property ids and declarations sit in two parallel arrays, filled together by Register, so an
 * index found in one is used in the other.
 */
#include "engine/render/Shader.h"

#include <algorithm>

#include "engine/render/ComputeBuffer.h"
#include "engine/render/Texture.h"

namespace vg::engine {

namespace {
struct BuiltinShader {
  const char* name;
  int renderQueue;
  std::vector<ShaderPropertyDeclaration> properties;
};

// Builds a fresh table at each call, so the ShaderState constructor can move the property lists
// out of it.
std::vector<BuiltinShader> BuiltinShaders() {
  const ShaderValue white = Color::white;
  const ShaderValue noTexture = Ref<Texture>();
  const ShaderValue st = Vector4(1, 1, 0, 0);
  return {
      {"UI/Default", 3000,
       {{"_MainTex", noTexture}, {"_Color", white}, {"_ClipRect", Vector4(-32767, -32767, 32767, 32767)},
        {"_TextureSampleAdd", Vector4(0, 0, 0, 0)}, {"_StencilComp", 8.0f}, {"_Stencil", 0.0f},
        {"_ColorMask", 15.0f}}},
      {"Sprites/Default", 3000,
       {{"_MainTex", noTexture}, {"_Color", white}, {"_AlphaTex", noTexture},
        {"_EnableExternalAlpha", 0.0f}, {"_Flip", Vector4(1, 1, 1, 1)}, {"_RendererColor", white}}},
      {"Unlit/Color", 2000, {{"_Color", white}}},
      {"Unlit/Texture", 2000, {{"_MainTex", noTexture}, {"_MainTex_ST", st}}},
      {"Unlit/Transparent", 3000, {{"_MainTex", noTexture}, {"_MainTex_ST", st}}},
      {"Standard", 2000,
       {{"_Color", white}, {"_MainTex", noTexture}, {"_MainTex_ST", st}, {"_Glossiness", 0.5f},
        {"_Metallic", 0.0f}, {"_BumpMap", noTexture}, {"_EmissionColor", Color::black}}},
      {"Particles/Standard Unlit", 3000,
       {{"_MainTex", noTexture}, {"_Color", white}, {"_BaseMap", noTexture}, {"_BaseColor", white}}},
      {"Hidden/InternalErrorShader", 2000, {}},
  };
}

// Looked up at every use rather than kept, so the state always belongs to the runtime that is
// current at the call.
GlobalShaderState& Globals() { return ShaderState::Current().globals(); }
}  // namespace

// ---- Shader ----

Ref<Shader> Shader::Find(std::string_view name) { return ShaderState::Current().Find(name); }

Ref<Shader> Shader::Register(std::string_view name,
                             std::vector<ShaderPropertyDeclaration> properties, int renderQueue) {
  return ShaderState::Current().Register(name, std::move(properties), renderQueue);
}

int Shader::FindPropertyIndex(std::string_view name) const {
  const int id = PropertyToID(name);
  auto it = std::find(m_PropertyIds.begin(), m_PropertyIds.end(), id);
  return it == m_PropertyIds.end() ? -1 : static_cast<int>(it - m_PropertyIds.begin());
}

// A negative index turns into a huge unsigned one, so at() throws for it as for one past the end;
// the -1 of FindPropertyIndex has to be checked first.
const ShaderPropertyDeclaration& Shader::GetProperty(int index) const {
  return m_Properties.at(static_cast<std::size_t>(index));
}

int Shader::AddPass(std::string_view tag) {
  // Tags stay unique: adding a known one returns its index. The test is >= 0 because the first
  // pass has index 0.
  if (const int existing = FindPassByTag(tag); existing >= 0) return existing;
  m_PassTags.emplace_back(tag);
  return static_cast<int>(m_PassTags.size()) - 1;
}

const std::string& Shader::GetPassTag(int index) const { return m_PassTags.at(static_cast<std::size_t>(index)); }

int Shader::FindPassByTag(std::string_view tag) const {
  auto it = std::find(m_PassTags.begin(), m_PassTags.end(), tag);
  return it == m_PassTags.end() ? -1 : static_cast<int>(it - m_PassTags.begin());
}

bool Shader::HasProperty(int id) const {
  return std::find(m_PropertyIds.begin(), m_PropertyIds.end(), id) != m_PropertyIds.end();
}

// The pointer leads into m_Properties, so registering more properties for this shader may leave it
// dangling; read it at once.
const ShaderValue* Shader::DefaultOf(int id) const {
  auto it = std::find(m_PropertyIds.begin(), m_PropertyIds.end(), id);
  if (it == m_PropertyIds.end()) return nullptr;
  return &m_Properties[static_cast<std::size_t>(it - m_PropertyIds.begin())].defaultValue;
}

void Shader::SetGlobalFloat(int id, float value) { Globals().Set(id, value); }
void Shader::SetGlobalInt(int id, int value) { Globals().Set(id, value); }
void Shader::SetGlobalVector(int id, const Vector4& value) { Globals().Set(id, value); }
void Shader::SetGlobalColor(int id, const Color& value) { Globals().Set(id, value); }
void Shader::SetGlobalMatrix(int id, const Matrix4x4& value) { Globals().Set(id, value); }
void Shader::SetGlobalTexture(int id, Ref<Texture> value) { Globals().Set(id, std::move(value)); }
void Shader::SetGlobalBuffer(int id, Ref<ComputeBuffer> value) { Globals().Set(id, std::move(value)); }

float Shader::GetGlobalFloat(int id) {
  const ShaderValue* v = Globals().Find(id);
  return v ? ShaderValueAsFloat(*v) : 0.0f;
}
int Shader::GetGlobalInt(int id) {
  const ShaderValue* v = Globals().Find(id);
  if (v == nullptr) return 0;
  // A stored int is returned directly because a float cannot hold every int: 16777217 would come
  // back as 16777216. Other values go through float and are cut towards zero, 2.9 to 2.
  if (const int* i = std::get_if<int>(v)) return *i;
  return static_cast<int>(ShaderValueAsFloat(*v));
}
Vector4 Shader::GetGlobalVector(int id) {
  const ShaderValue* v = Globals().Find(id);
  return v ? ShaderValueAsVector(*v) : Vector4();
}
Color Shader::GetGlobalColor(int id) {
  const Vector4 v = GetGlobalVector(id);
  return {v.x, v.y, v.z, v.w};
}
Matrix4x4 Shader::GetGlobalMatrix(int id) {
  const ShaderValue* v = Globals().Find(id);
  // Only a stored matrix counts; an unset id or a value of another type gives identity.
  const Matrix4x4* m = v ? std::get_if<Matrix4x4>(v) : nullptr;
  return m ? *m : Matrix4x4::identity;
}
Ref<Texture> Shader::GetGlobalTexture(int id) {
  const ShaderValue* v = Globals().Find(id);
  const Ref<Texture>* t = v ? std::get_if<Ref<Texture>>(v) : nullptr;
  return t ? *t : Ref<Texture>();
}

void Shader::EnableKeyword(std::string_view keyword) { Globals().SetKeyword(keyword, true); }
void Shader::DisableKeyword(std::string_view keyword) { Globals().SetKeyword(keyword, false); }
void Shader::SetKeyword(std::string_view keyword, bool enabled) { Globals().SetKeyword(keyword, enabled); }
bool Shader::IsKeywordEnabled(std::string_view keyword) { return Globals().IsKeywordEnabled(keyword); }
int Shader::globalMaximumLOD() { return Globals().maximumLOD; }
// Written straight to the field, so unlike values and keywords it leaves no entry in the history.
void Shader::SetGlobalMaximumLOD(int lod) { Globals().maximumLOD = lod; }

// ---- GlobalShaderState ----

GlobalShaderState& GlobalShaderState::Current() { return Globals(); }

void GlobalShaderState::Set(int id, ShaderValue value) {
  // Copied here and moved into the change below; the other way round the map would get a
  // moved-from value. Setting an equal value again is still recorded.
  m_Values.insert_or_assign(id, value);
  GlobalShaderChange change;
  change.propertyId = id;
  change.value = std::move(value);
  Record(std::move(change));
}

const ShaderValue* GlobalShaderState::Find(int id) const {
  auto it = m_Values.find(id);
  return it == m_Values.end() ? nullptr : &it->second;
}

void GlobalShaderState::SetKeyword(std::string_view keyword, bool enabled) {
  if (keyword.empty()) return;
  if (enabled) {
    m_Keywords.emplace(keyword);
  } else if (auto it = m_Keywords.find(keyword); it != m_Keywords.end()) {
    m_Keywords.erase(it);
  }
  // Reached also when the keyword already was in the wanted state, so the history lists calls, not
  // only real changes.
  GlobalShaderChange change;
  change.keyword = std::string(keyword);
  change.enabled = enabled;
  Record(std::move(change));
}

bool GlobalShaderState::IsKeywordEnabled(std::string_view keyword) const {
  return m_Keywords.find(keyword) != m_Keywords.end();
}

std::vector<ShaderValue> GlobalShaderState::HistoryOf(std::string_view name) const {
  const int id = ShaderPropertyToID(name);
  std::vector<ShaderValue> out;
  for (const GlobalShaderChange& change : history()) {
    // Keyword changes carry no value and are passed over; the rest come out oldest first.
    if (change.propertyId == id && change.value) out.push_back(*change.value);
  }
  return out;
}

std::vector<GlobalShaderChange> GlobalShaderState::history() const {
  std::vector<GlobalShaderChange> out;
  out.reserve(m_History.size());
  for (std::size_t i = 0; i < m_History.size(); ++i) {
    // Unrolls the ring from its oldest entry: with four entries and a start of 2 the order is 2,
    // 3, 0, 1. An empty history never reaches the modulo by zero.
    out.push_back(m_History[(m_HistoryStart + i) % m_History.size()]);
  }
  return out;
}

void GlobalShaderState::Record(GlobalShaderChange change) {
  Runtime* runtime = Runtime::TryCurrent();
  change.frame = runtime ? runtime->TimeData().frameCount : 0;
  if (m_History.size() < kHistoryLimit) {
    if (m_History.capacity() < kHistoryLimit) m_History.reserve(kHistoryLimit);
    m_History.push_back(std::move(change));
    return;
  }
  // Once full, the oldest entry is overwritten and the start moves on to the next oldest, going
  // back to 0 after the last slot.
  m_History[m_HistoryStart] = std::move(change);
  m_HistoryStart = (m_HistoryStart + 1) % kHistoryLimit;
}

// ---- ShaderState ----

ShaderState::ShaderState(Runtime&) {
  for (BuiltinShader& builtin : BuiltinShaders()) {
    Register(builtin.name, std::move(builtin.properties), builtin.renderQueue);
  }
}

ShaderState& ShaderState::Current() { return Runtime::Current().Extension<ShaderState>(); }

Ref<Shader> ShaderState::Find(std::string_view name) const {
  auto it = m_Shaders.find(name);
  // An entry whose reference has become null counts as missing, so Register makes a new shader and
  // replaces the entry.
  if (it == m_Shaders.end() || !it->second) return nullptr;
  return it->second;
}

Ref<Shader> ShaderState::FindOrAdd(std::string_view name) {
  if (Ref<Shader> found = Find(name)) return found;
  return Register(name, {}, 2000);
}

// Registering a known name extends that shader: new properties are appended, while its render
// queue and existing defaults stay. A shader first made by FindOrAdd therefore keeps queue 2000
// whatever a later call passes.
Ref<Shader> ShaderState::Register(std::string_view name,
                                  std::vector<ShaderPropertyDeclaration> properties,
                                  int renderQueue) {
  Ref<Shader> shader = Find(name);
  if (!shader) {
    shader = Object::Create<Shader>();
    shader->SetName(std::string(name));
    shader->SetHideFlags(HideFlags::DontUnloadUnusedAsset);
    shader->m_RenderQueue = renderQueue;
    m_Shaders.insert_or_assign(std::string(name), shader);
  }
  for (ShaderPropertyDeclaration& declaration : properties) {
    const int id = ShaderPropertyToID(declaration.name);
    // Also drops repeats within one list, so the first declaration of a name wins.
    if (shader->HasProperty(id)) continue;
    shader->m_PropertyIds.push_back(id);
    shader->m_Properties.push_back(std::move(declaration));
  }
  return shader;
}

}  // namespace vg::engine
