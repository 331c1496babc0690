#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/ComputeBuffer.h"
#include "engine/render/Texture.h"

namespace vg::engine {

void MaterialPropertyBlock::Set(int id, ShaderValue value) {
  for (auto& [key, existing] : m_Values) {
    if (key == id) {
      existing = std::move(value);
      return;
    }
  }
  m_Values.emplace_back(id, std::move(value));
}

const ShaderValue* MaterialPropertyBlock::Find(int id) const {
  for (const auto& [key, value] : m_Values) {
    if (key == id) return &value;
  }
  return nullptr;
}

}  // namespace vg::engine
