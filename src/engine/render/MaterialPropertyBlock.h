#pragma once
// Per-renderer shader values that override the material's, without a material of its own. A
// renderer keeps a copy: read it with Renderer::GetPropertyBlock, change it, write it back with
// SetPropertyBlock. Writers that only change their own properties keep everyone else's values.
// Clear keeps the storage, so a reused block allocates nothing once warm.
//
// Arrays of vectors and floats (what instanced draws read per instance) are kept beside the
// single values. The first array set under a name fixes its length until Clear: a longer array
// set later is cut to that length with a warning, a shorter one fills the front and leaves the
// rest as it was.

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/ShaderValue.h"
#include "engine/render/ShaderValueGetters.h"
#include "engine/render/ShaderValueSetters.h"

namespace vg::engine {

// Getters read zero (null) when the block has no such value.
class MaterialPropertyBlock : public ShaderValueSetters<MaterialPropertyBlock>,
                              public ShaderValueGetters<MaterialPropertyBlock> {
 public:
  bool HasProperty(int id) const { return Find(id) != nullptr; }
  bool HasProperty(std::string_view name) const { return HasProperty(ShaderPropertyToID(name)); }
  const ShaderValue* Find(int id) const;
  const ShaderValue* FindValue(int id) const { return Find(id); }

  bool isEmpty() const { return m_Values.empty() && m_VectorArrays.empty() && m_FloatArrays.empty(); }
  // Single values only (arrays are counted apart).
  int size() const { return static_cast<int>(m_Values.size()); }
  const std::vector<std::pair<int, ShaderValue>>& values() const { return m_Values; }
  void Clear();
  // Copies other's values and arrays into this block, reusing its storage.
  void CopyFrom(const MaterialPropertyBlock& other);

  void Set(int id, ShaderValue value);

  void SetVectorArray(int id, std::span<const Vector4> values);
  void SetVectorArray(std::string_view name, std::span<const Vector4> values) {
    SetVectorArray(ShaderPropertyToID(name), values);
  }
  void SetFloatArray(int id, std::span<const float> values);
  void SetFloatArray(std::string_view name, std::span<const float> values) {
    SetFloatArray(ShaderPropertyToID(name), values);
  }
  // The array under the id (empty when none was set).
  std::span<const Vector4> GetVectorArray(int id) const;
  std::span<const Vector4> GetVectorArray(std::string_view name) const {
    return GetVectorArray(ShaderPropertyToID(name));
  }
  std::span<const float> GetFloatArray(int id) const;
  std::span<const float> GetFloatArray(std::string_view name) const {
    return GetFloatArray(ShaderPropertyToID(name));
  }
  // Copies the array into `out` (cleared first, as the engine's list overloads do).
  void GetVectorArray(int id, std::vector<Vector4>& out) const;
  void GetFloatArray(int id, std::vector<float>& out) const;

 private:
  template <class T>
  struct Array {
    int id = 0;
    std::vector<T> values;
  };
  template <class T>
  static void Store(std::vector<Array<T>>& arrays, int id, std::span<const T> values);
  template <class T>
  static std::span<const T> Lookup(const std::vector<Array<T>>& arrays, int id);

  std::vector<std::pair<int, ShaderValue>> m_Values;
  std::vector<Array<Vector4>> m_VectorArrays;
  std::vector<Array<float>> m_FloatArrays;
};

}  // namespace vg::engine
