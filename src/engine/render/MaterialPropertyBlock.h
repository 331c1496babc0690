#pragma once
// Per-renderer shader values that override the material's, without a material of its own. A
// renderer keeps a copy: read it with Renderer::GetPropertyBlock, change it, write it back with
// SetPropertyBlock. Writers that only change their own properties keep everyone else's values.
// Clear keeps the storage, so a reused block allocates nothing once warm.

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

  bool isEmpty() const { return m_Values.empty(); }
  int size() const { return static_cast<int>(m_Values.size()); }
  const std::vector<std::pair<int, ShaderValue>>& values() const { return m_Values; }
  void Clear() { m_Values.clear(); }
  // Copies other's values into this block, reusing its storage.
  void CopyFrom(const MaterialPropertyBlock& other) { m_Values.assign(other.m_Values.begin(), other.m_Values.end()); }

  void Set(int id, ShaderValue value);

 private:
  std::vector<std::pair<int, ShaderValue>> m_Values;
};

}  // namespace vg::engine
