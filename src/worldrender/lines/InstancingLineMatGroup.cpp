#include "worldrender/lines/InstancingLineMatGroup.h"

#include <algorithm>
#include <span>

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "worldrender/lines/InstancingLine.h"

namespace vg::worldrender {

namespace {

int BaseColorId() {
  static const int id = engine::Shader::PropertyToID("_BaseColor");
  return id;
}

int UVParamsId() {
  static const int id = engine::Shader::PropertyToID("_UVParams");
  return id;
}

template <class T>
void Concatenate(std::vector<T>& cache, const std::vector<InstancingLine*>& lines,
                 std::vector<T> InstancingLine::*list) {
  cache.clear();
  for (const InstancingLine* line : lines) {
    const std::vector<T>& entries = line->*list;
    cache.insert(cache.end(), entries.begin(), entries.end());
  }
}

}  // namespace

InstancingLineMatGroup::InstancingLineMatGroup(engine::Ref<engine::Material> material, int priority)
    : m_Material(std::move(material)), m_Priority(priority) {}

InstancingLineMatGroup::~InstancingLineMatGroup() {
  for (InstancingLine* line : m_Lines) line->m_Group = nullptr;
}

bool InstancingLineMatGroup::AddLine(InstancingLine* line) {
  if (line == nullptr || Contains(line)) return false;
  m_Lines.push_back(line);
  line->m_Group = this;
  MarkAllDirty();
  return true;
}

int InstancingLineMatGroup::RemoveLine(InstancingLine* line) {
  if (!Contains(line)) return LineCount();
  m_Lines.erase(std::find(m_Lines.begin(), m_Lines.end(), line));
  line->m_Group = nullptr;
  if (!m_Lines.empty()) MarkAllDirty();
  return LineCount();
}

// A line belongs to one group at most, and knows which.
bool InstancingLineMatGroup::Contains(const InstancingLine* line) const {
  return line != nullptr && line->m_Group == this;
}

void InstancingLineMatGroup::RebuildIfDirty() {
  if (m_MatricesDirty) {
    m_SharedMesh = nullptr;
    Concatenate(m_Matrices, m_Lines, &InstancingLine::Matrices);
    for (const InstancingLine* line : m_Lines) m_SharedMesh = line->mesh();
    m_MatricesDirty = false;
    ++m_Rebuilds.matrices;
  }
  if (m_UVParamsDirty) {
    Concatenate(m_UVParams, m_Lines, &InstancingLine::UVParams);
    m_UVParamsDirty = false;
    ++m_Rebuilds.uvParams;
  }
  if (m_ColorsDirty) {
    Concatenate(m_Colors, m_Lines, &InstancingLine::Colors);
    m_ColorsDirty = false;
    ++m_Rebuilds.colors;
  }
}

void InstancingLineMatGroup::Draw() {
  RebuildIfDirty();
  const std::size_t n = m_Matrices.size();
  if (n == 0 || !m_SharedMesh) return;
  for (std::size_t start = 0; start < n; start += BatchSize) {
    const std::size_t count = std::min<std::size_t>(BatchSize, n - start);
    // The three caches are rebuilt from the same members, so they have one length; a shorter
    // one (a line changed its lists behind the group's back) gives a shorter array.
    const auto slice = [&](const std::vector<engine::Vector4>& from) {
      if (start >= from.size()) return std::span<const engine::Vector4>();
      return std::span<const engine::Vector4>(from.data() + start, std::min(count, from.size() - start));
    };
    m_Block.Clear();
    m_Block.SetVectorArray(BaseColorId(), slice(m_Colors));
    m_Block.SetVectorArray(UVParamsId(), slice(m_UVParams));
    engine::Graphics::DrawMeshInstanced(m_SharedMesh, 0, m_Material,
                                        std::span<const engine::Matrix4x4>(m_Matrices.data() + start, count),
                                        &m_Block);
  }
}

void InstancingLineMatGroup::FallbackDraw(const engine::Ref<engine::Material>& fallback) {
  if (!fallback) return;
  for (const InstancingLine* line : m_Lines) {
    if (!line->mesh()) continue;
    fallback->SetMainTexture(m_Material ? m_Material->mainTexture() : nullptr);
    const std::size_t n = std::min({line->Matrices.size(), line->Colors.size(), line->UVParams.size()});
    for (std::size_t i = 0; i < n; ++i) {
      m_Block.Clear();
      m_Block.SetVector(BaseColorId(), line->Colors[i]);
      m_Block.SetVector(UVParamsId(), line->UVParams[i]);
      engine::Graphics::DrawMesh(line->mesh(), line->Matrices[i], fallback, 0, nullptr, 0, &m_Block);
    }
  }
}

}  // namespace vg::worldrender
