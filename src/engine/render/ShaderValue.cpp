/*
 * Hands out process-wide integer ids for shader property names, and reads or prints a ShaderValue
 * according to the kind it holds. Both directions of the id table share one mutex, held through
 * each call, so a failed lookup and the insert after it cannot interleave with another thread. The
 * value readings use no shared state.
 */
#include "engine/render/ShaderValue.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/render/ComputeBuffer.h"
#include "engine/render/Texture.h"

namespace vg::engine {

namespace {
// Process-wide, as ids are kept in statics by their users. Names are never forgotten; the set
// of property names is the shaders' vocabulary, small and fixed.
struct PropertyIds {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  // The name of id n sits at index n - 1, so entries must stay in the order they were added.
  std::deque<std::string> names;
};
PropertyIds& Ids() {
  // Built on first use, so static initialisers in other source files can already ask for ids.
  static PropertyIds ids;
  return ids;
}
}  // namespace

int ShaderPropertyToID(std::string_view name) {
  PropertyIds& table = Ids();
  std::lock_guard lock(table.mutex);
  auto it = table.ids.find(std::string(name));
  if (it != table.ids.end()) return it->second;
  // Ids start at 1: the first name gets 1, the second 2. Zero is never a property's id.
  const int id = static_cast<int>(table.names.size()) + 1;
  table.names.emplace_back(name);
  table.ids.emplace(std::string(name), id);
  return id;
}

std::string ShaderPropertyName(int id) {
  PropertyIds& table = Ids();
  std::lock_guard lock(table.mutex);
  if (id < 1 || id > static_cast<int>(table.names.size())) return {};
  return table.names[static_cast<std::size_t>(id - 1)];
}

ShaderPropertyType TypeOf(const ShaderValue& value) {
  // Indexed by the variant's alternative, so the order must match the type list of ShaderValue.
  static constexpr ShaderPropertyType kTypes[] = {
      ShaderPropertyType::Float,  ShaderPropertyType::Int,     ShaderPropertyType::Vector,
      ShaderPropertyType::Color,  ShaderPropertyType::Matrix,  ShaderPropertyType::Texture,
      ShaderPropertyType::Buffer};
  return kTypes[value.index()];
}

// A vector gives its x and a colour its r; matrices, textures and buffers give 0.
float ShaderValueAsFloat(const ShaderValue& value) {
  if (const float* f = std::get_if<float>(&value)) return *f;
  if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
  if (const Vector4* v = std::get_if<Vector4>(&value)) return v->x;
  if (const Color* c = std::get_if<Color>(&value)) return c->r;
  return 0.0f;
}

// A scalar fills x only: an int 3 reads as (3, 0, 0, 0).
Vector4 ShaderValueAsVector(const ShaderValue& value) {
  if (const Vector4* v = std::get_if<Vector4>(&value)) return *v;
  if (const Color* c = std::get_if<Color>(&value)) return static_cast<Vector4>(*c);
  if (const float* f = std::get_if<float>(&value)) return {*f, 0, 0, 0};
  if (const int* i = std::get_if<int>(&value)) return {static_cast<float>(*i), 0, 0, 0};
  return {};
}

std::string ShaderValueToString(const ShaderValue& value) {
  struct Visitor {
    std::string operator()(float f) const { return fmt::format("{}", f); }
    std::string operator()(int i) const { return fmt::format("{}", i); }
    std::string operator()(const Vector4& v) const { return v.ToString(); }
    std::string operator()(const Color& c) const { return c.ToString(); }
    std::string operator()(const Matrix4x4& m) const { return m.ToString(); }
    std::string operator()(const Ref<Texture>& t) const {
      return t ? t->GetName() : std::string("null");
    }
    std::string operator()(const Ref<ComputeBuffer>& b) const {
      return b ? fmt::format("buffer {}x{}", b->count(), b->stride()) : std::string("null");
    }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace vg::engine
