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
  line->m_Group = this;
  line->m_GroupIndex = static_cast<std::uint32_t>(m_Lines.size());
  m_Lines.push_back(line);
  m_Members.emplace_back();
  MarkAllDirty();
  return true;
}

int InstancingLineMatGroup::RemoveLine(InstancingLine* line) {
  if (!Contains(line)) return LineCount();
  const std::size_t at = line->m_GroupIndex;
  m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(at));
  m_Members.erase(m_Members.begin() + static_cast<std::ptrdiff_t>(at));
  for (std::size_t i = at; i < m_Lines.size(); ++i) m_Lines[i]->m_GroupIndex = static_cast<std::uint32_t>(i);
  line->m_Group = nullptr;
  if (!m_Lines.empty()) MarkAllDirty();
  return LineCount();
}

void InstancingLineMatGroup::MemberUVChanged(const InstancingLine& line) {
  Member& member = m_Members[line.m_GroupIndex];
  const InstancingLine::UVSettings uv = line.uvSettings();
  member.base = uv.For(1.0f);
  member.fromSettings = true;
}

void InstancingLineMatGroup::MemberUVScrolled(const InstancingLine& line) {
  MemberUVChanged(line);
  const Member& member = m_Members[line.m_GroupIndex];
  if (m_UVParamsDirty || m_MatricesDirty || !m_UVLayoutMatches) {
    m_UVParamsDirty = true;
    return;
  }
  const engine::Vector4 base = member.base;
  const float* length = m_SegmentLengths.data() + member.first;
  engine::Vector4* out = m_UVParams.data() + member.first;
  for (std::uint32_t k = 0; k < member.count; ++k) out[k] = engine::Vector4(base.x, base.y, base.z, base.w * length[k]);
  m_UVParamsPatched = true;
}

void InstancingLineMatGroup::MemberUVWritten(const InstancingLine& line) {
  m_Members[line.m_GroupIndex].fromSettings = false;
}

// A line belongs to one group at most, and knows which.
bool InstancingLineMatGroup::Contains(const InstancingLine* line) const {
  return line != nullptr && line->m_Group == this;
}

void InstancingLineMatGroup::RebuildIfDirty() {
  if (m_MatricesDirty) {
    m_SharedMesh = nullptr;
    Concatenate(m_Matrices, m_Lines, &InstancingLine::Matrices);
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < m_Lines.size(); ++i) {
      const InstancingLine* line = m_Lines[i];
      m_SharedMesh = line->mesh();
      m_Members[i].first = first;
      m_Members[i].count = static_cast<std::uint32_t>(line->Matrices.size());
      first += m_Members[i].count;
    }
    m_SegmentLengths.clear();
    for (const engine::Matrix4x4& m : m_Matrices) m_SegmentLengths.push_back(engine::Vector3(m.m02, m.m12, m.m22).magnitude());
    m_MatricesDirty = false;
    // The members' places may have moved: the next UV rebuild lays the cache out again.
    m_UVLayoutMatches = false;
    ++m_Rebuilds.matrices;
  }
  if (m_UVParamsDirty) {
    RebuildUVParams();
    m_UVParamsDirty = false;
    m_UVParamsPatched = false;
    ++m_Rebuilds.uvParams;
  } else if (m_UVParamsPatched) {
    m_UVParamsPatched = false;
    ++m_Rebuilds.uvParams;
  }
  if (m_ColorsDirty) {
    Concatenate(m_Colors, m_Lines, &InstancingLine::Colors);
    m_ColorsDirty = false;
    ++m_Rebuilds.colors;
  }
}

// One pass over the members, in order, without visiting the lines that follow their settings.
void InstancingLineMatGroup::RebuildUVParams() {
  const std::size_t segments = m_SegmentLengths.size();
  const auto computed = [segments](const Member& member) {
    return member.fromSettings && std::size_t{member.first} + member.count <= segments;
  };
  // Sized first and written in place: the array usually keeps its size from frame to frame.
  std::size_t total = 0;
  for (std::size_t i = 0; i < m_Members.size(); ++i) {
    total += computed(m_Members[i]) ? m_Members[i].count : m_Lines[i]->UVParams().size();
  }
  m_UVParams.resize(total);
  engine::Vector4* out = m_UVParams.data();
  const float* lengths = m_SegmentLengths.data();
  m_UVLayoutMatches = total == segments;
  for (std::size_t i = 0; i < m_Members.size(); ++i) {
    const Member& member = m_Members[i];
    if (out != m_UVParams.data() + member.first) m_UVLayoutMatches = false;
    if (computed(member)) {
      // Copied out: the stores below may not alias it.
      const engine::Vector4 base = member.base;
      const float* length = lengths + member.first;
      for (std::uint32_t k = 0; k < member.count; ++k) out[k] = engine::Vector4(base.x, base.y, base.z, base.w * length[k]);
      out += member.count;
    } else {
      const std::vector<engine::Vector4>& own = m_Lines[i]->UVParams();
      if (own.size() != member.count) m_UVLayoutMatches = false;
      out = std::copy(own.begin(), own.end(), out);
    }
  }
}

void InstancingLineMatGroup::Draw() {
  RebuildIfDirty();
  const std::size_t n = m_Matrices.size();
  if (n == 0 || !m_SharedMesh) return;
  const std::size_t batches = (n + BatchSize - 1) / BatchSize;
  if (m_Batches.size() < batches) m_Batches.resize(batches);
  for (std::size_t b = 0; b < batches; ++b) {
    const std::size_t start = b * BatchSize;
    const std::size_t count = std::min<std::size_t>(BatchSize, n - start);
    // The three caches are rebuilt from the same members, so they have one length; a shorter
    // one (a line changed its lists behind the group's back) gives a shorter array.
    const auto slice = [&](const std::vector<engine::Vector4>& from) {
      if (start >= from.size()) return std::span<const engine::Vector4>();
      return std::span<const engine::Vector4>(from.data() + start, std::min(count, from.size() - start));
    };
    const std::span<const engine::Vector4> colors = slice(m_Colors);
    const std::span<const engine::Vector4> uvParams = slice(m_UVParams);
    Batch& batch = m_Batches[b];
    // An array keeps its length in a block: other lengths start the block afresh.
    if (batch.colorCount != colors.size() || batch.uvCount != uvParams.size()) {
      batch.block.Clear();
      batch.colorCount = colors.size();
      batch.uvCount = uvParams.size();
      batch.colorsBuild = batch.uvParamsBuild = -1;
    }
    if (batch.colorsBuild != m_Rebuilds.colors) {
      batch.block.SetVectorArray(BaseColorId(), colors);
      batch.colorsBuild = m_Rebuilds.colors;
    }
    if (batch.uvParamsBuild != m_Rebuilds.uvParams) {
      batch.block.SetVectorArray(UVParamsId(), uvParams);
      batch.uvParamsBuild = m_Rebuilds.uvParams;
    }
    engine::Graphics::DrawMeshInstanced(m_SharedMesh, 0, m_Material,
                                        std::span<const engine::Matrix4x4>(m_Matrices.data() + start, count),
                                        &batch.block);
  }
}

void InstancingLineMatGroup::FallbackDraw(const engine::Ref<engine::Material>& fallback) {
  if (!fallback) return;
  for (const InstancingLine* line : m_Lines) {
    if (!line->mesh()) continue;
    fallback->SetMainTexture(m_Material ? m_Material->mainTexture() : nullptr);
    const std::size_t n = std::min({line->Matrices.size(), line->Colors.size(), line->UVParams().size()});
    for (std::size_t i = 0; i < n; ++i) {
      m_Block.Clear();
      m_Block.SetVector(BaseColorId(), line->Colors[i]);
      m_Block.SetVector(UVParamsId(), line->UVParams()[i]);
      engine::Graphics::DrawMesh(line->mesh(), line->Matrices[i], fallback, 0, nullptr, 0, &m_Block);
    }
  }
}

}  // namespace vg::worldrender
