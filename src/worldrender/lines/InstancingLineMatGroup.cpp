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

bool InstancingLineMatGroup::AddLine(InstancingLine* line) {
  if (line == nullptr || Contains(line)) return false;
  m_Lines.push_back(line);
  MarkAllDirty();
  return true;
}

int InstancingLineMatGroup::RemoveLine(InstancingLine* line) {
  auto it = std::find(m_Lines.begin(), m_Lines.end(), line);
  if (it != m_Lines.end()) {
    m_Lines.erase(it);
    if (!m_Lines.empty()) MarkAllDirty();
  }
  return LineCount();
}

bool InstancingLineMatGroup::Contains(const InstancingLine* line) const {
  return std::find(m_Lines.begin(), m_Lines.end(), line) != m_Lines.end();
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
    std::copy_n(m_Matrices.begin() + static_cast<std::ptrdiff_t>(start), count, m_MatrixBuffer.begin());
    // The three caches are rebuilt from the same members, so they have one length; a shorter
    // one (a line changed its lists behind the group's back) leaves its tail as it was.
    const auto copy = [&](const std::vector<engine::Vector4>& from, std::array<engine::Vector4, BatchSize>& to) {
      if (start >= from.size()) return;
      std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(start), std::min(count, from.size() - start), to.begin());
    };
    copy(m_UVParams, m_UVBuffer);
    copy(m_Colors, m_ColorBuffer);
    m_Block.Clear();
    m_Block.SetVectorArray(BaseColorId(), std::span<const engine::Vector4>(m_ColorBuffer.data(), count));
    m_Block.SetVectorArray(UVParamsId(), std::span<const engine::Vector4>(m_UVBuffer.data(), count));
    engine::Graphics::DrawMeshInstanced(m_SharedMesh, 0, m_Material,
                                        std::span<const engine::Matrix4x4>(m_MatrixBuffer.data(), count),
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
