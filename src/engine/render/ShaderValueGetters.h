#pragma once
// The typed getters shared by everything that holds shader values by property id (materials,
// property blocks), as ShaderValueSetters are the setters. The holder derives from
// ShaderValueGetters<Holder> and provides `const ShaderValue* FindValue(int id) const` (null when
// it has no value), which may be private if it befriends this class. Without a value a getter
// reads zero, the identity matrix or a null texture; an int reads a float value truncated.

#include <string_view>
#include <variant>

#include "engine/render/ShaderValue.h"

namespace vg::engine {

template <class Holder>
class ShaderValueGetters {
 public:
  float GetFloat(int id) const {
    const ShaderValue* v = Lookup(id);
    return v ? ShaderValueAsFloat(*v) : 0.0f;
  }
  float GetFloat(std::string_view name) const { return GetFloat(ShaderPropertyToID(name)); }
  int GetInt(int id) const {
    const ShaderValue* v = Lookup(id);
    if (v == nullptr) return 0;
    if (const int* i = std::get_if<int>(v)) return *i;
    return static_cast<int>(ShaderValueAsFloat(*v));
  }
  int GetInt(std::string_view name) const { return GetInt(ShaderPropertyToID(name)); }
  Vector4 GetVector(int id) const {
    const ShaderValue* v = Lookup(id);
    return v ? ShaderValueAsVector(*v) : Vector4();
  }
  Vector4 GetVector(std::string_view name) const { return GetVector(ShaderPropertyToID(name)); }
  Color GetColor(int id) const {
    const Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
  }
  Color GetColor(std::string_view name) const { return GetColor(ShaderPropertyToID(name)); }
  Matrix4x4 GetMatrix(int id) const {
    const ShaderValue* v = Lookup(id);
    const Matrix4x4* m = v ? std::get_if<Matrix4x4>(v) : nullptr;
    return m ? *m : Matrix4x4::identity;
  }
  Matrix4x4 GetMatrix(std::string_view name) const { return GetMatrix(ShaderPropertyToID(name)); }
  Ref<Texture> GetTexture(int id) const {
    const ShaderValue* v = Lookup(id);
    const Ref<Texture>* t = v ? std::get_if<Ref<Texture>>(v) : nullptr;
    return t ? *t : Ref<Texture>();
  }
  Ref<Texture> GetTexture(std::string_view name) const { return GetTexture(ShaderPropertyToID(name)); }

 protected:
  ShaderValueGetters() = default;
  ~ShaderValueGetters() = default;

 private:
  const ShaderValue* Lookup(int id) const { return static_cast<const Holder&>(*this).FindValue(id); }
};

}  // namespace vg::engine
