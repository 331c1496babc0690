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

float MaterialPropertyBlock::GetFloat(int id) const {
  const ShaderValue* v = Find(id);
  return v ? ShaderValueAsFloat(*v) : 0.0f;
}

int MaterialPropertyBlock::GetInt(int id) const {
  const ShaderValue* v = Find(id);
  if (v == nullptr) return 0;
  if (const int* i = std::get_if<int>(v)) return *i;
  return static_cast<int>(ShaderValueAsFloat(*v));
}

Vector4 MaterialPropertyBlock::GetVector(int id) const {
  const ShaderValue* v = Find(id);
  return v ? ShaderValueAsVector(*v) : Vector4();
}

Color MaterialPropertyBlock::GetColor(int id) const {
  const Vector4 v = GetVector(id);
  return {v.x, v.y, v.z, v.w};
}

Matrix4x4 MaterialPropertyBlock::GetMatrix(int id) const {
  const ShaderValue* v = Find(id);
  const Matrix4x4* m = v ? std::get_if<Matrix4x4>(v) : nullptr;
  return m ? *m : Matrix4x4::identity;
}

Ref<Texture> MaterialPropertyBlock::GetTexture(int id) const {
  const ShaderValue* v = Find(id);
  const Ref<Texture>* t = v ? std::get_if<Ref<Texture>>(v) : nullptr;
  return t ? *t : Ref<Texture>();
}

}  // namespace vg::engine
