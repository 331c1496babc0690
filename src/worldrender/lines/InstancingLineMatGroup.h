#pragma once
// The lines of one material: the concatenation of its members' segment lists, cached in three
// caches (matrices, UV parameters, colours) that rebuild separately when their flag is up, and
// drawn in instanced batches of at most BatchSize: each batch hands its slice of the matrices to
// the draw, which copies it, and its own property block, which holds its slices of the colour and
// UV caches and takes them again only after a rebuild of that cache. A member line points back at its group (cleared when it
// leaves or the group goes) and knows its record among the members. A UV setting changed on a
// member writes that dense record and, while the UV cache is laid out like the matrices cache
// and no rebuild is pending, the member's entries in the cache: the next draw counts that as the
// UV rebuild and hands the cache on as it stands. Otherwise the UV rebuild is one pass over the
// records. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace vg::engine {
class Material;
class Mesh;
}  // namespace vg::engine

namespace vg::worldrender {

class InstancingLine;

class InstancingLineMatGroup {
 public:
  static constexpr int BatchSize = 1023;

  InstancingLineMatGroup(engine::Ref<engine::Material> material, int priority);
  ~InstancingLineMatGroup();
  InstancingLineMatGroup(const InstancingLineMatGroup&) = delete;
  InstancingLineMatGroup& operator=(const InstancingLineMatGroup&) = delete;

  const engine::Ref<engine::Material>& material() const { return m_Material; }
  int priority() const { return m_Priority; }

  // True when the line was not a member yet (all three caches are then dirty).
  bool AddLine(InstancingLine* line);
  // The lines left; the caches are dirty when the line was a member and others remain.
  int RemoveLine(InstancingLine* line);
  bool Contains(const InstancingLine* line) const;
  int LineCount() const { return static_cast<int>(m_Lines.size()); }
  const std::vector<InstancingLine*>& lines() const { return m_Lines; }

  void MarkMatricesDirty() { m_MatricesDirty = true; }
  void MarkUVParamsDirty() { m_UVParamsDirty = true; }
  void MarkColorsDirty() { m_ColorsDirty = true; }
  void MarkAllDirty() { m_MatricesDirty = m_UVParamsDirty = m_ColorsDirty = true; }

  void RebuildIfDirty();
  // Rebuilds what is dirty, then one instanced draw per BatchSize cached segments.
  void Draw();
  // Every member's segments one by one with the fallback material (the lines' own lists).
  void FallbackDraw(const engine::Ref<engine::Material>& fallback);

  // Cache rebuilds of each kind since the group was made.
  struct RebuildCounts {
    std::int64_t matrices = 0;
    std::int64_t uvParams = 0;
    std::int64_t colors = 0;
  };
  const RebuildCounts& rebuildCounts() const { return m_Rebuilds; }
  const std::vector<engine::Matrix4x4>& cachedMatrices() const { return m_Matrices; }
  const std::vector<engine::Vector4>& cachedUVParams() const { return m_UVParams; }
  const std::vector<engine::Vector4>& cachedColors() const { return m_Colors; }

 private:
  friend class InstancingLine;
  // What the UV rebuild needs of a member, kept here so that it walks no line: the entries of
  // a segment of length d are (base.x, base.y, base.z, base.w × d) while fromSettings holds;
  // otherwise (a list written as it stands, or one made before the line joined) the line's own
  // list is copied. first and count place its segments in the matrices cache.
  struct Member {
    engine::Vector4 base;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool fromSettings = false;
  };
  void MemberUVChanged(const InstancingLine& line);
  // MemberUVChanged, then the member's entries written in the cache (or the cache marked dirty).
  void MemberUVScrolled(const InstancingLine& line);
  void MemberUVWritten(const InstancingLine& line);
  void RebuildUVParams();

  engine::Ref<engine::Material> m_Material;
  int m_Priority = 0;
  std::vector<InstancingLine*> m_Lines;
  std::vector<Member> m_Members;  // beside m_Lines, index by index
  bool m_MatricesDirty = true;
  bool m_UVParamsDirty = true;
  bool m_ColorsDirty = true;
  // Entries written in place since the last draw (the UV cache is current).
  bool m_UVParamsPatched = false;
  // Every member has its segment count of entries in the UV cache, at its place in the matrices.
  bool m_UVLayoutMatches = false;
  std::vector<engine::Matrix4x4> m_Matrices;
  std::vector<engine::Vector4> m_UVParams;
  std::vector<engine::Vector4> m_Colors;
  // The length of each cached segment (its matrix's scaled Z axis), kept with the matrices.
  std::vector<float> m_SegmentLengths;
  engine::Ref<engine::Mesh> m_SharedMesh;
  // The fallback draw's block.
  engine::MaterialPropertyBlock m_Block;
  // One block per instanced batch, kept between frames: a cache's slice is copied into it only
  // after that cache was rebuilt (the rebuild count it holds moved).
  struct Batch {
    engine::MaterialPropertyBlock block;
    std::size_t colorCount = 0;
    std::size_t uvCount = 0;
    std::int64_t colorsBuild = -1;
    std::int64_t uvParamsBuild = -1;
  };
  std::vector<Batch> m_Batches;
  RebuildCounts m_Rebuilds;
};

}  // namespace vg::worldrender
