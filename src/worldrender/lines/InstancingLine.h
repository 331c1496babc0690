#pragma once
// One flat textured ribbon on the ground: a polyline whose every segment is drawn as one
// instance of a unit quad (X across the width, Z along the length, V running along Z). The line
// keeps one entry per drawn segment in Matrices, UVParams and Colors (always equal lengths, same
// order); InstancingLineManager draws every registered line grouped by material.
//
// Lines are shared records (std::shared_ptr): whoever takes one (map code, scripts) holds it,
// and the manager holds a registered line alive until it is unregistered. Changes of a
// registered line reach its material group through dirty marks: geometry and width rebuild the
// segment lists and dirty all three caches; colour only the colour cache; UV settings only the
// UV cache. A registered line knows its group, so a setter marks it without a look-up; a line
// whose material was swapped while registered still marks (and leaves) the group that draws it.
//
// A UV change of a line in its group stores the value and hands it to the group, which writes
// the line's entries from the settings and the segment lengths it keeps beside its matrices
// (now, or at its UV rebuild); the line's own UVParams list catches up when it is read. Lines
// made by Create lie side by side in memory (a runtime's lines share blocks of slots), so a
// pass of setters over many lines walks memory in order. Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace vg::engine {
class Material;
class Mesh;
class Scenode;
class Sprite;
}  // namespace vg::engine

namespace vg::worldrender {

class InstancingLineMatGroup;

class alignas(64) InstancingLine final : public std::enable_shared_from_this<InstancingLine> {
  // First, beside the base's weak reference: a UV change reads and writes this one cache line
  // of the line (and the line's record in its group).
  InstancingLineMatGroup* m_Group = nullptr;  // set by the group while the line is a member
  std::uint32_t m_GroupIndex = 0;             // the line's record among the group's members
  mutable bool m_UVParamsStale = false;
  engine::Vector2 m_UVOffset{0, 0};
  engine::Vector4 m_SpriteUV{0, 0, 1, 1};
  engine::Vector2 m_UVScale{1, 1};

 public:
  static constexpr float kMinSegmentLength = 0.001f;
  static constexpr float kMinWidth = 0.001f;

  // Use Create (the line registers itself through shared_from_this).
  InstancingLine();
  InstancingLine(const InstancingLine&) = delete;
  InstancingLine& operator=(const InstancingLine&) = delete;
  static std::shared_ptr<InstancingLine> Create();

  // The key of the line's material group, read at registration, at each dirty mark and at
  // unregistration: change it only while unregistered.
  engine::Ref<engine::Material> Material;
  std::vector<engine::Vector3> Positions;
  std::vector<engine::Matrix4x4> Matrices;
  std::vector<engine::Vector4> Colors;

  // The unit quad every line of the runtime draws (made with the runtime's first line).
  const engine::Ref<engine::Mesh>& mesh() const { return m_Mesh; }
  // One entry per segment: (U offset, V offset, U scale, V scale × segment length).
  const std::vector<engine::Vector4>& UVParams() const;
  // The lists replaced as given (the group's caches are marked); for code that writes them.
  void SetMatrices(std::vector<engine::Matrix4x4> matrices);
  void SetUVParams(std::vector<engine::Vector4> uvParams);

  // Registers with the manager (made on demand) under the priority; a second call changes
  // nothing, not even the priority.
  void Register(int priority);
  // Unregisters, then empties the point and segment lists.
  void Unregister();

  void SetPositions(std::span<const engine::Vector3> positions);
  void AddPosition(const engine::Vector3& point);
  // Appends both points (the previous last point joins start too).
  void AddSegment(const engine::Vector3& start, const engine::Vector3& end);
  void ClearAndAddSegment(const engine::Vector3& start, const engine::Vector3& end);
  // From the node's current world position to `to`; nothing for a missing node.
  void ClearAndAddSegmentByTransformFrom(const engine::Scenode* from, const engine::Vector3& to);
  void ClearPositions();
  // The segment lists from the polyline; pairs closer than kMinSegmentLength add nothing.
  void RebuildGeometry();

  // HTML-style colour ("#rgb", "#rrggbbaa", "red", ...); opaque white when it does not parse.
  void SetColorByString(std::string_view text);
  // Throw std::out_of_range on an empty polyline.
  engine::Vector3 GetFirstPosition() const;
  engine::Vector3 GetLastPosition() const;

  float LineWidth() const { return m_LineWidth; }
  void SetLineWidth(float width);
  const engine::Color& LineColor() const { return m_LineColor; }
  void SetLineColor(const engine::Color& color);
  engine::Vector2 UVOffset() const { return m_UVOffset; }
  void SetUVOffset(engine::Vector2 offset);
  engine::Vector2 UVScale() const { return m_UVScale; }
  void SetUVScale(engine::Vector2 scale);
  engine::Vector4 SpriteUV() const { return m_SpriteUV; }
  void SetSpriteUV(engine::Vector4 spriteUV);
  const engine::Ref<engine::Sprite>& Sprite() const { return m_Sprite; }
  void SetSprite(engine::Ref<engine::Sprite> sprite);

 private:
  friend class InstancingLineMatGroup;
  friend class InstancingLineManager;
  // The settings of the UV parameters, copied out for a rebuild that computes many entries.
  struct UVSettings {
    engine::Vector2 offset, scale;
    engine::Vector4 spriteUV;
    engine::Vector4 For(float length) const {
      return {spriteUV.x + offset.x * spriteUV.z, spriteUV.y + offset.y * spriteUV.w, spriteUV.z * scale.x,
              spriteUV.w * scale.y * length};
    }
  };
  UVSettings uvSettings() const { return {m_UVOffset, m_UVScale, m_SpriteUV}; }

  engine::Vector4 UVParamFor(float length);
  void RepairSpriteUV();
  // After a UV setting changed: the entries now (a line outside its group) or at the group's
  // rebuild and the next read.
  void UVSettingsChanged();
  void RecomputeUVParams() const;
  void SpriteUVFromSprite();
  void MarkAllDirty();
  // The group that draws the line, else the group of its material (null without either).
  InstancingLineMatGroup* DirtyTarget() const;

  engine::Ref<engine::Mesh> m_Mesh;
  float m_LineWidth = 0.1f;
  engine::Color m_LineColor{1, 1, 1, 1};
  engine::Ref<engine::Sprite> m_Sprite;
  // Read through UVParams(), which first brings it up to date with the settings.
  mutable std::vector<engine::Vector4> m_UVParams;
};

}  // namespace vg::worldrender
