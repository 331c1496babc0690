/*
 * Stores shader values by property id in small unsorted lists that are searched from the front.
 * Single values go through Set and Find, while vector and float arrays share the Store and Lookup
 * templates. The two kinds are independent: Find does not see arrays, so an id that has only an
 * array reads as having no value.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/Logger.h"

#include "engine/render/ComputeBuffer.h"
#include "engine/render/Texture.h"

namespace vg::engine {

// Replaces in place, so an id occurs at most once and keeps its position in the list.
void MaterialPropertyBlock::Set(int id, ShaderValue value) {
  for (auto& [key, existing] : m_Values) {
    if (key == id) {
      existing = std::move(value);
      return;
    }
  }
  m_Values.emplace_back(id, std::move(value));
}

// Dropping the arrays also releases their fixed lengths, so the next set under an id may choose a
// new one.
void MaterialPropertyBlock::Clear() {
  m_Values.clear();
  m_VectorArrays.clear();
  m_FloatArrays.clear();
}

void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& other) {
  // Assigning a vector from its own iterators is not allowed, so a self-copy has to stop here.
  if (&other == this) return;
  m_Values.assign(other.m_Values.begin(), other.m_Values.end());
  m_VectorArrays.assign(other.m_VectorArrays.begin(), other.m_VectorArrays.end());
  m_FloatArrays.assign(other.m_FloatArrays.begin(), other.m_FloatArrays.end());
}

// If the first call stores 8 values, a later call with 10 writes 8 and warns, and one with 3
// overwrites entries 0 to 2 and leaves 3 to 7. An empty span on an existing array changes nothing.
template <class T>
void MaterialPropertyBlock::Store(std::vector<Array<T>>& arrays, int id, std::span<const T> values) {
  auto it = std::find_if(arrays.begin(), arrays.end(), [id](const Array<T>& a) { return a.id == id; });
  if (it == arrays.end()) {
    // An empty array fixes no length: nothing is stored.
    if (values.empty()) return;
    arrays.push_back({id, std::vector<T>(values.begin(), values.end())});
    return;
  }
  std::size_t count = values.size();
  if (count > it->values.size()) {
    Debug::LogWarning(fmt::format(
        "Property ({}) exceeds previous array size ({} vs {}). Cap to previous size. Restart the "
        "block with Clear to use a larger array.",
        ShaderPropertyName(id), count, it->values.size()));
    count = it->values.size();
  }
  std::copy_n(values.begin(), count, it->values.begin());
}

// The span views the block's own storage without copying, so it must not be kept across Clear or
// CopyFrom.
template <class T>
std::span<const T> MaterialPropertyBlock::Lookup(const std::vector<Array<T>>& arrays, int id) {
  for (const Array<T>& a : arrays) {
    if (a.id == id) return a.values;
  }
  return {};
}

void MaterialPropertyBlock::SetVectorArray(int id, std::span<const Vector4> values) {
  Store(m_VectorArrays, id, values);
}

void MaterialPropertyBlock::SetFloatArray(int id, std::span<const float> values) {
  Store(m_FloatArrays, id, values);
}

std::span<const Vector4> MaterialPropertyBlock::GetVectorArray(int id) const {
  return Lookup(m_VectorArrays, id);
}

std::span<const float> MaterialPropertyBlock::GetFloatArray(int id) const {
  return Lookup(m_FloatArrays, id);
}

void MaterialPropertyBlock::GetVectorArray(int id, std::vector<Vector4>& out) const {
  const std::span<const Vector4> values = GetVectorArray(id);
  out.assign(values.begin(), values.end());
}

void MaterialPropertyBlock::GetFloatArray(int id, std::vector<float>& out) const {
  const std::span<const float> values = GetFloatArray(id);
  out.assign(values.begin(), values.end());
}

// The pointer goes stale once the list is cleared or Set has to grow it.
const ShaderValue* MaterialPropertyBlock::Find(int id) const {
  for (const auto& [key, value] : m_Values) {
    if (key == id) return &value;
  }
  return nullptr;
}

}  // namespace vg::engine
