#pragma once
// The typed setters shared by everything that holds shader values by property id (materials,
// property blocks). The holder derives from ShaderValueSetters<Holder> and provides
// `void Set(int id, ShaderValue value)`, which may be private if it befriends this class.

#include <string_view>
#include <utility>

#include "engine/render/ShaderValue.h"

namespace vg::engine {

template <class Holder>
class ShaderValueSetters {
 public:
  void SetFloat(int id, float value) { Put(id, value); }
  void SetFloat(std::string_view name, float value) { Put(ShaderPropertyToID(name), value); }
  void SetInt(int id, int value) { Put(id, value); }
  void SetInt(std::string_view name, int value) { Put(ShaderPropertyToID(name), value); }
  void SetVector(int id, const Vector4& value) { Put(id, value); }
  void SetVector(std::string_view name, const Vector4& value) { Put(ShaderPropertyToID(name), value); }
  void SetColor(int id, const Color& value) { Put(id, value); }
  void SetColor(std::string_view name, const Color& value) { Put(ShaderPropertyToID(name), value); }
  void SetMatrix(int id, const Matrix4x4& value) { Put(id, value); }
  void SetMatrix(std::string_view name, const Matrix4x4& value) { Put(ShaderPropertyToID(name), value); }
  void SetTexture(int id, Ref<Texture> value) { Put(id, std::move(value)); }
  void SetTexture(std::string_view name, Ref<Texture> value) { Put(ShaderPropertyToID(name), std::move(value)); }
  void SetBuffer(int id, Ref<ComputeBuffer> value) { Put(id, std::move(value)); }
  void SetBuffer(std::string_view name, Ref<ComputeBuffer> value) { Put(ShaderPropertyToID(name), std::move(value)); }

 protected:
  ShaderValueSetters() = default;
  ~ShaderValueSetters() = default;

 private:
  void Put(int id, ShaderValue value) { static_cast<Holder&>(*this).Set(id, std::move(value)); }
};

}  // namespace vg::engine
