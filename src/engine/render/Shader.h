#pragma once
// Shaders and the global shader state of the current runtime.
//
// A shader is found by name among the runtime's shaders: the built-in ones, those registered by
// content (Shader::Register) and those that loaded materials name. It declares properties with
// defaults; materials read a property they have no value for from the declaration.
//
// The global state holds the values, textures and buffers every shader can read, and the global
// keywords. It is a queryable registry: GlobalShaderState::Current() lists what is set, and keeps
// a bounded history of every change (newest last) for tests and diagnostics.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/render/ShaderValue.h"
#include "engine/scene/DataObject.h"

namespace vg::engine {

struct ShaderPropertyDeclaration {
  std::string name;
  ShaderValue defaultValue;
};

class Shader final : public DataObject {
 public:
  // The runtime's shader of that name; null when no such shader is known.
  static Ref<Shader> Find(std::string_view name);
  // Makes a shader known (content's shaders); an existing one of that name gains the
  // declarations it lacks and is returned.
  static Ref<Shader> Register(std::string_view name,
                              std::vector<ShaderPropertyDeclaration> properties = {},
                              int renderQueue = 2000);

  static int PropertyToID(std::string_view name) { return ShaderPropertyToID(name); }

  int FindPropertyIndex(std::string_view name) const;
  int GetPropertyCount() const { return static_cast<int>(m_Properties.size()); }
  const ShaderPropertyDeclaration& GetProperty(int index) const;
  bool HasProperty(int id) const;
  // The declared default, if the shader declares the property.
  const ShaderValue* DefaultOf(int id) const;
  int renderQueue() const { return m_RenderQueue; }
  bool isSupported() const { return true; }
  int maximumLOD() const { return m_MaximumLOD; }
  void SetMaximumLOD(int lod) { m_MaximumLOD = lod; }

  // Passes, each tagged with the name a render pass asks for when it draws renderers by tag
  // (its "LightMode"); the shader's first pass is index 0. AddPass returns the new pass's index,
  // or the existing one for a tag already there.
  int AddPass(std::string_view tag);
  int passCount() const { return static_cast<int>(m_PassTags.size()); }
  const std::string& GetPassTag(int index) const;
  // The index of the pass tagged `tag`; -1 when none is.
  int FindPassByTag(std::string_view tag) const;

  // ---- global state ----
  static void SetGlobalFloat(int id, float value);
  static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
  static void SetGlobalInt(int id, int value);
  static void SetGlobalInt(std::string_view name, int value) { SetGlobalInt(PropertyToID(name), value); }
  static void SetGlobalVector(int id, const Vector4& value);
  static void SetGlobalVector(std::string_view name, const Vector4& value) { SetGlobalVector(PropertyToID(name), value); }
  static void SetGlobalColor(int id, const Color& value);
  static void SetGlobalColor(std::string_view name, const Color& value) { SetGlobalColor(PropertyToID(name), value); }
  static void SetGlobalMatrix(int id, const Matrix4x4& value);
  static void SetGlobalMatrix(std::string_view name, const Matrix4x4& value) { SetGlobalMatrix(PropertyToID(name), value); }
  static void SetGlobalTexture(int id, Ref<Texture> value);
  static void SetGlobalTexture(std::string_view name, Ref<Texture> value) { SetGlobalTexture(PropertyToID(name), std::move(value)); }
  static void SetGlobalBuffer(int id, Ref<ComputeBuffer> value);
  static void SetGlobalBuffer(std::string_view name, Ref<ComputeBuffer> value) { SetGlobalBuffer(PropertyToID(name), std::move(value)); }

  // Zero (null) for what was never set.
  static float GetGlobalFloat(int id);
  static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
  static int GetGlobalInt(int id);
  static int GetGlobalInt(std::string_view name) { return GetGlobalInt(PropertyToID(name)); }
  static Vector4 GetGlobalVector(int id);
  static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
  static Color GetGlobalColor(int id);
  static Color GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
  static Matrix4x4 GetGlobalMatrix(int id);
  static Matrix4x4 GetGlobalMatrix(std::string_view name) { return GetGlobalMatrix(PropertyToID(name)); }
  static Ref<Texture> GetGlobalTexture(int id);
  static Ref<Texture> GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }

  static void EnableKeyword(std::string_view keyword);
  static void DisableKeyword(std::string_view keyword);
  static void SetKeyword(std::string_view keyword, bool enabled);
  static bool IsKeywordEnabled(std::string_view keyword);

  // The level of detail every shader is limited to (default: no limit).
  static int globalMaximumLOD();
  static void SetGlobalMaximumLOD(int lod);

 private:
  friend class ShaderState;
  std::vector<ShaderPropertyDeclaration> m_Properties;
  std::vector<int> m_PropertyIds;
  std::vector<std::string> m_PassTags;
  int m_RenderQueue = 2000;
  int m_MaximumLOD = -1;
};

// One change to the global shader state.
struct GlobalShaderChange {
  std::int64_t frame = 0;
  // A property change names its id and new value; a keyword change its keyword and state.
  int propertyId = 0;
  std::optional<ShaderValue> value;
  std::string keyword;
  bool enabled = false;
};

class GlobalShaderState {
 public:
  static constexpr std::size_t kHistoryLimit = 4096;

  static GlobalShaderState& Current();

  void Set(int id, ShaderValue value);
  const ShaderValue* Find(int id) const;
  const std::unordered_map<int, ShaderValue>& values() const { return m_Values; }
  void SetKeyword(std::string_view keyword, bool enabled);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::set<std::string, std::less<>>& keywords() const { return m_Keywords; }
  int maximumLOD = -1;

  // Oldest first; the oldest are dropped beyond kHistoryLimit. A copy.
  std::vector<GlobalShaderChange> history() const;
  // Changes of one property, oldest first.
  std::vector<ShaderValue> HistoryOf(std::string_view name) const;
  void ClearHistory() {
    m_History.clear();
    m_HistoryStart = 0;
  }

 private:
  void Record(GlobalShaderChange change);

  std::unordered_map<int, ShaderValue> m_Values;
  std::set<std::string, std::less<>> m_Keywords;
  // A ring of at most kHistoryLimit changes, reserved whole at the first one, so recording
  // (several times per frame) allocates nothing after that; m_HistoryStart is the oldest.
  std::vector<GlobalShaderChange> m_History;
  std::size_t m_HistoryStart = 0;
};

// The runtime's shaders and global shader state.
class ShaderState final : public RuntimeExtension {
 public:
  explicit ShaderState(Runtime& runtime);
  static ShaderState& Current();

  Ref<Shader> Find(std::string_view name) const;
  // Finds the shader, or makes it known without declarations (a material's shader from content).
  Ref<Shader> FindOrAdd(std::string_view name);
  Ref<Shader> Register(std::string_view name, std::vector<ShaderPropertyDeclaration> properties,
                       int renderQueue);
  GlobalShaderState& globals() { return m_Globals; }

 private:
  std::map<std::string, Ref<Shader>, std::less<>> m_Shaders;
  GlobalShaderState m_Globals;
};

}  // namespace vg::engine
