/*
 * Gathers the segments of lines that share a material into contiguous arrays and draws them in
 * instanced batches. Adding or removing a line raises the dirty flags, and Draw runs
 * RebuildIfDirty before it reads the arrays. The matrices step comes first there, because the UV
 * step reads the member ranges and segment lengths it produces. m_Lines and m_Members run in
 * parallel, and a line's stored index is its position in both. FallbackDraw bypasses the arrays
 * and reads the lines' own lists.
 */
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

// The pointer to member lets one loop serve both Matrices and Colors. clear() keeps the capacity,
// so a rebuild of unchanged size does not allocate.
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

// The group holds plain pointers, so a line must be removed before it is destroyed. Clearing the
// back pointers keeps surviving lines from pointing at a dead group.
InstancingLineMatGroup::~InstancingLineMatGroup() {
  for (InstancingLine* line : m_Lines) line->m_Group = nullptr;
}

// Only membership of this group is checked, so a line must have left any other group first.
bool InstancingLineMatGroup::AddLine(InstancingLine* line) {
  if (line == nullptr || Contains(line)) return false;
  line->m_Group = this;
  // Taken before push_back, so it is the position the line is about to get: 3 when three lines are
  // already there.
  line->m_GroupIndex = static_cast<std::uint32_t>(m_Lines.size());
  m_Lines.push_back(line);
  // The new record has fromSettings false, so the UV rebuild copies the line's own list until
  // MemberUVChanged runs.
  m_Members.emplace_back();
  MarkAllDirty();
  return true;
}

int InstancingLineMatGroup::RemoveLine(InstancingLine* line) {
  if (!Contains(line)) return LineCount();
  const std::size_t at = line->m_GroupIndex;
  m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(at));
  m_Members.erase(m_Members.begin() + static_cast<std::ptrdiff_t>(at));
  // Erasing keeps the order of the others and moves the later ones down by one: removing index 1
  // of four turns 2 and 3 into 1 and 2.
  for (std::size_t i = at; i < m_Lines.size(); ++i) m_Lines[i]->m_GroupIndex = static_cast<std::uint32_t>(i);
  line->m_Group = nullptr;
  if (!m_Lines.empty()) MarkAllDirty();
  return LineCount();
}

// The line must be a member, as its index is used unchecked. The settings are evaluated for length
// 1, which lets the rebuild scale w by each segment's length. No dirty flag is raised here.
void InstancingLineMatGroup::MemberUVChanged(const InstancingLine& line) {
  Member& member = m_Members[line.m_GroupIndex];
  const InstancingLine::UVSettings uv = line.uvSettings();
  member.base = uv.For(1.0f);
  member.fromSettings = true;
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
      // The last member's mesh stands for the whole group, so members are expected to share one.
      // If it is null, Draw returns without drawing.
      m_SharedMesh = line->mesh();
      // Running offset into the joined matrices: lines with 2 and 3 segments get first 0 and 2.
      m_Members[i].first = first;
      m_Members[i].count = static_cast<std::uint32_t>(line->Matrices.size());
      first += m_Members[i].count;
    }
    m_SegmentLengths.clear();
    // The third column is the scaled Z axis, and its magnitude is the segment's length: (3, 0, 4)
    // gives 5. The lengths share the matrices' indexes.
    for (const engine::Matrix4x4& m : m_Matrices) m_SegmentLengths.push_back(engine::Vector3(m.m02, m.m12, m.m22).magnitude());
    m_MatricesDirty = false;
    ++m_Rebuilds.matrices;
  }
  if (m_UVParamsDirty) {
    RebuildUVParams();
    m_UVParamsDirty = false;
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
  // Both passes below use this one test, so the number of entries written equals the size
  // reserved. The sum is widened to size_t so that it cannot wrap at 32 bits; a range past the
  // lengths falls back to the line's own list.
  const auto computed = [this](const Member& member) {
    return member.fromSettings && std::size_t{member.first} + member.count <= m_SegmentLengths.size();
  };
  // Sized first and written in place: the array usually keeps its size from frame to frame.
  std::size_t total = 0;
  for (std::size_t i = 0; i < m_Lines.size(); ++i) {
    total += computed(m_Members[i]) ? m_Members[i].count : m_Lines[i]->UVParams().size();
  }
  m_UVParams.resize(total);
  engine::Vector4* out = m_UVParams.data();
  for (std::size_t i = 0; i < m_Lines.size(); ++i) {
    const Member& member = m_Members[i];
    if (computed(member)) {
      // x, y and z are the same for the whole member, while w follows the length: base.w 0.25 with
      // lengths 2 and 4 gives 0.5 and 1.
      const float* length = m_SegmentLengths.data() + member.first;
      for (std::uint32_t k = 0; k < member.count; ++k) {
        *out++ = engine::Vector4(member.base.x, member.base.y, member.base.z, member.base.w * length[k]);
      }
    } else {
      const std::vector<engine::Vector4>& own = m_Lines[i]->UVParams();
      out = std::copy(own.begin(), own.end(), out);
    }
  }
}

void InstancingLineMatGroup::Draw() {
  RebuildIfDirty();
  const std::size_t n = m_Matrices.size();
  if (n == 0 || !m_SharedMesh) return;
  // 2500 segments make batches of 1023, 1023 and 454.
  for (std::size_t start = 0; start < n; start += BatchSize) {
    const std::size_t count = std::min<std::size_t>(BatchSize, n - start);
    // The three caches are rebuilt from the same members, so they have one length; a shorter
    // one (a line changed its lists behind the group's back) gives a shorter array.
    const auto slice = [&](const std::vector<engine::Vector4>& from) {
      // Also keeps the unsigned subtraction below from wrapping when the list ends before this
      // batch starts.
      if (start >= from.size()) return std::span<const engine::Vector4>();
      return std::span<const engine::Vector4>(from.data() + start, std::min(count, from.size() - start));
    };
    const std::span<const engine::Vector4> colors = slice(m_Colors);
    const std::span<const engine::Vector4> uvParams = slice(m_UVParams);
    // A block's arrays keep the length they were first set with: it is emptied only when a
    // batch of another length comes, so that a steady frame reuses its arrays.
    if (!m_Block.values().empty() || m_Block.GetVectorArray(BaseColorId()).size() != colors.size() ||
        m_Block.GetVectorArray(UVParamsId()).size() != uvParams.size()) {
      m_Block.Clear();
    }
    m_Block.SetVectorArray(BaseColorId(), colors);
    m_Block.SetVectorArray(UVParamsId(), uvParams);
    engine::Graphics::DrawMeshInstanced(m_SharedMesh, 0, m_Material,
                                        std::span<const engine::Matrix4x4>(m_Matrices.data() + start, count),
                                        &m_Block);
  }
}

void InstancingLineMatGroup::FallbackDraw(const engine::Ref<engine::Material>& fallback) {
  if (!fallback) return;
  for (const InstancingLine* line : m_Lines) {
    if (!line->mesh()) continue;
    // Written to the caller's material, which keeps this texture after the call.
    fallback->SetMainTexture(m_Material ? m_Material->mainTexture() : nullptr);
    // The shortest list sets the count: 5 matrices, 5 colours and 3 UV entries give 3 draws.
    const std::size_t n = std::min({line->Matrices.size(), line->Colors.size(), line->UVParams().size()});
    for (std::size_t i = 0; i < n; ++i) {
      // Draw shares this block and leaves arrays in it under the same two ids.
      m_Block.Clear();
      m_Block.SetVector(BaseColorId(), line->Colors[i]);
      m_Block.SetVector(UVParamsId(), line->UVParams()[i]);
      engine::Graphics::DrawMesh(line->mesh(), line->Matrices[i], fallback, 0, nullptr, 0, &m_Block);
    }
  }
}

}  // namespace vg::worldrender
