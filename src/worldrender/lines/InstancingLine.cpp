/*
 * Turns a polyline into per-segment matrices, UV entries and colours and tells the material group
 * that draws them what changed. Point and width setters end in RebuildGeometry, which refills all
 * three lists; colour and UV setters touch only their own list. Marks go through DirtyTarget,
 * while a member's UV setting goes straight to its group and leaves the line's own UV list stale
 * until it is read. LineQuadState holds what the lines of a runtime have in common.
 */
#include "worldrender/lines/InstancingLine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <stdexcept>

#include "core/runtime/PerRuntime.h"
#include "core/runtime/PerRuntime.h"
#include "engine/log/Logger.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "worldrender/lines/InstancingLineManager.h"
#include "worldrender/lines/InstancingLineMatGroup.h"

namespace vg::worldrender {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// Slots of one size carved from chunks, so that the lines of a runtime lie side by side in
// memory and a pass of setters over many lines walks it in order. A freed slot is reused; the
// chunks go with the last line.
class LineSlots {
 public:
  static constexpr std::size_t kSlotsPerChunk = 64;

  LineSlots() = default;
  ~LineSlots() {
    for (void* chunk : m_Chunks) ::operator delete(chunk, std::align_val_t(m_Align));
  }
  LineSlots(const LineSlots&) = delete;
  LineSlots& operator=(const LineSlots&) = delete;

  // The first request fixes the slots' size and alignment; others are refused (null).
  void* Take(std::size_t size, std::size_t align) {
    if (m_Size == 0) {
      m_Requested = size;
      // Rounded up to a multiple of the alignment so that every slot in a chunk starts aligned:
      // size 200 with alignment 64 gives (200 + 63) / 64 * 64 = 256.
      m_Size = (size + align - 1) / align * align;
      m_Align = align;
    }
    if (!Fits(size, align)) return nullptr;
    if (m_Free.empty()) {
      auto* chunk = static_cast<std::byte*>(::operator new(m_Size * kSlotsPerChunk, std::align_val_t(m_Align)));
      m_Chunks.push_back(chunk);
      // Handed out from the chunk's start.
      for (std::size_t i = kSlotsPerChunk; i-- > 0;) m_Free.push_back(chunk + i * m_Size);
    }
    void* slot = m_Free.back();
    m_Free.pop_back();
    return slot;
  }
  // Compares with the size as requested, not as rounded, and is false until the first Take.
  bool Fits(std::size_t size, std::size_t align) const { return m_Size != 0 && size == m_Requested && align == m_Align; }
  void Give(void* slot) { m_Free.push_back(slot); }

 private:
  std::size_t m_Requested = 0;
  std::size_t m_Size = 0;
  std::size_t m_Align = 1;
  std::vector<void*> m_Chunks;
  std::vector<void*> m_Free;
};

// Allocates the line together with its control block from the runtime's slots; the block keeps
// the allocator, so the slots outlive every line made from them.
template <class T>
struct LineAllocator {
  using value_type = T;
  std::shared_ptr<LineSlots> slots;

  explicit LineAllocator(std::shared_ptr<LineSlots> s) : slots(std::move(s)) {}
  template <class U>
  LineAllocator(const LineAllocator<U>& other) : slots(other.slots) {}

  T* allocate(std::size_t n) {
    if (n == 1) {
      if (void* slot = slots->Take(sizeof(T), alignof(T))) return static_cast<T*>(slot);
    }
    return std::allocator<T>().allocate(n);
  }
  // Has to reach the same verdict as allocate, or a slot would be handed to the heap. It does,
  // because size and alignment stay fixed after the first Take.
  void deallocate(T* p, std::size_t n) {
    if (n == 1 && slots->Fits(sizeof(T), alignof(T))) {
      slots->Give(p);
    } else {
      std::allocator<T>().deallocate(p, n);
    }
  }
  template <class U>
  bool operator==(const LineAllocator<U>& other) const {
    return slots == other.slots;
  }
};

// The quad the lines of a runtime share, and the slots their records come from.
class LineQuadState final : public core::PerRuntime<LineQuadState> {
 public:
  using PerRuntime::PerRuntime;
  // Drops the runtime's references only: the next Create starts a new LineSlots, while older lines
  // still return their slots to the old one.
  void Clear() {
    quad = nullptr;
    slots = nullptr;
  }
  engine::Ref<engine::Mesh> quad;
  std::shared_ptr<LineSlots> slots;
};

engine::Ref<engine::Mesh> MakeUnitQuad() {
  engine::Ref<engine::Mesh> mesh = engine::Object::Create<engine::Mesh>();
  mesh->SetName("InstancingLineQuad");
  // Sides of length 1 around the origin, so a matrix scale of (width, 1, length) is the drawn size
  // and the translation is the segment's midpoint.
  const Vector3 vertices[] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}};
  const Vector2 uvs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Wound so that the cross product of the edges points to +Y, for the first triangle (0,0,1) ×
  // (1,0,0) = (0,1,0).
  const int triangles[] = {0, 2, 1, 2, 3, 1};
  mesh->SetVertices(vertices);
  mesh->SetUVs(0, std::span<const Vector2>(uvs));
  mesh->SetTriangles(std::span<const int>(triangles), 0);
  mesh->RecalculateNormals();
  return mesh;
}

const engine::Ref<engine::Mesh>& SharedUnitQuad() {
  LineQuadState& state = LineQuadState::Get();
  if (!state.quad) state.quad = MakeUnitQuad();
  return state.quad;
}

}  // namespace

std::shared_ptr<InstancingLine> InstancingLine::Create() {
  LineQuadState& state = LineQuadState::Get();
  if (!state.slots) state.slots = std::make_shared<LineSlots>();
  // The slot comes back only when the last weak reference has gone too, since the line and its
  // control block share it.
  return std::allocate_shared<InstancingLine>(LineAllocator<InstancingLine>(state.slots));
}

InstancingLine::InstancingLine() : m_Mesh(SharedUnitQuad()) {
  Positions.reserve(4);
  Matrices.reserve(4);
  m_UVParams.reserve(4);
  Colors.reserve(4);
}

// Needs a line owned by a shared_ptr; otherwise shared_from_this throws std::bad_weak_ptr.
void InstancingLine::Register(int priority) {
  InstancingLineManager::Instance()->Register(shared_from_this(), priority);
}

void InstancingLine::Unregister() {
  // TryInstance, so that unregistering during teardown does not create a manager.
  if (InstancingLineManager* manager = InstancingLineManager::TryInstance()) {
    manager->Unregister(shared_from_this());
  }
  // Material, width, colour, sprite and UV settings stay, so a line reused from the pool starts
  // with them.
  Positions.clear();
  Matrices.clear();
  m_UVParams.clear();
  m_UVParamsStale = false;
  Colors.clear();
}

const std::vector<Vector4>& InstancingLine::UVParams() const {
  if (m_UVParamsStale) RecomputeUVParams();
  return m_UVParams;
}

// Leaves Positions alone, so the next point or width change replaces these matrices. UV entries
// and colours are not resized; a caller that changes the count has to supply those lists as well.
void InstancingLine::SetMatrices(std::vector<engine::Matrix4x4> matrices) {
  Matrices = std::move(matrices);
  MarkAllDirty();
}

void InstancingLine::SetUVParams(std::vector<Vector4> uvParams) {
  m_UVParams = std::move(uvParams);
  // The given entries replace any pending recompute; a flag left set would overwrite them at the
  // next read.
  m_UVParamsStale = false;
  if (m_Group != nullptr) m_Group->MemberUVWritten(*this);
  if (InstancingLineMatGroup* group = DirtyTarget()) group->MarkUVParamsDirty();
}

void InstancingLine::SetPositions(std::span<const Vector3> positions) {
  Positions.assign(positions.begin(), positions.end());
  RebuildGeometry();
}

// Rebuilds the whole line on each call; for many points SetPositions does it in one pass.
void InstancingLine::AddPosition(const Vector3& point) {
  Positions.push_back(point);
  RebuildGeometry();
}

// When start equals the previous last point, the joint between them is too short to count: A, B
// followed by AddSegment(B, C) stores four points but yields two segments.
void InstancingLine::AddSegment(const Vector3& start, const Vector3& end) {
  Positions.push_back(start);
  Positions.push_back(end);
  RebuildGeometry();
}

void InstancingLine::ClearAndAddSegment(const Vector3& start, const Vector3& end) {
  Positions.clear();
  Positions.push_back(start);
  Positions.push_back(end);
  RebuildGeometry();
}

void InstancingLine::ClearAndAddSegmentByTransformFrom(const engine::Scenode* from, const Vector3& to) {
  if (from == nullptr) return;
  ClearAndAddSegment(from->position(), to);
}

void InstancingLine::ClearPositions() {
  Positions.clear();
  RebuildGeometry();
}

void InstancingLine::RebuildGeometry() {
  Matrices.clear();
  m_UVParams.clear();
  m_UVParamsStale = false;
  Colors.clear();
  if (Positions.size() < 2) {
    MarkAllDirty();
    return;
  }
  // Before the loop, because UVParamFor reads m_SpriteUV for every segment.
  if (m_Sprite) SpriteUVFromSprite();
  // The floor is applied here and not in the setter: a width of 0 is still reported as 0 by
  // LineWidth() but drawn as 0.001.
  const float width = std::max(m_LineWidth, kMinWidth);
  const Vector4 color = static_cast<Vector4>(m_LineColor);
  for (std::size_t i = 0; i + 1 < Positions.size(); ++i) {
    const Vector3 a = Positions[i];
    const Vector3 b = Positions[i + 1];
    const Vector3 delta = b - a;
    const float length = delta.magnitude();
    // Also keeps the division by length below from dividing by zero. Skipping before the three
    // pushes keeps the lists aligned, so entry i need not belong to point i.
    if (length < kMinSegmentLength) continue;
    const engine::Quaternion rotation = engine::Quaternion::LookRotation(delta / length, Vector3::up);
    // From (0,0,0) to (0,0,4) with width 0.5 the centre is (0,0,2) and the scale (0.5, 1, 4).
    Matrices.push_back(engine::Matrix4x4::TRS((a + b) * 0.5f, rotation, Vector3(width, 1, length)));
    m_UVParams.push_back(UVParamFor(length));
    Colors.push_back(color);
  }
  if (m_Group != nullptr) m_Group->MemberUVChanged(*this);
  MarkAllDirty();
}

InstancingLineMatGroup* InstancingLine::DirtyTarget() const {
  // A member marks the group that draws it, even after its material was swapped meanwhile.
  if (m_Group != nullptr) return m_Group;
  // A line outside any group marks the group that currently has its material, even though that
  // group does not draw it.
  InstancingLineManager* manager = InstancingLineManager::TryInstance();
  return manager != nullptr ? manager->FindGroup(Material.Get()) : nullptr;
}

void InstancingLine::MarkAllDirty() {
  if (InstancingLineMatGroup* group = DirtyTarget()) group->MarkAllDirty();
}

void InstancingLine::SetColorByString(std::string_view text) {
  engine::Color color(1, 1, 1, 1);
  // Assigned again so that the result does not depend on what a failed parse left in color.
  if (!engine::ColorUtility::TryParseHtmlString(text, color)) color = engine::Color(1, 1, 1, 1);
  SetLineColor(color);
}

Vector3 InstancingLine::GetFirstPosition() const {
  if (Positions.empty()) throw std::out_of_range("InstancingLine.GetFirstPosition: the line has no points");
  return Positions.front();
}

Vector3 InstancingLine::GetLastPosition() const {
  if (Positions.empty()) throw std::out_of_range("InstancingLine.GetLastPosition: the line has no points");
  return Positions.back();
}

// The width sits in the scale of every matrix, hence the full rebuild; lists given through
// SetMatrices or SetUVParams are lost by it.
void InstancingLine::SetLineWidth(float width) {
  m_LineWidth = width;
  RebuildGeometry();
}

// Segment count and shape stay the same, so the entries are overwritten in place without a
// rebuild.
void InstancingLine::SetLineColor(const engine::Color& color) {
  m_LineColor = color;
  std::fill(Colors.begin(), Colors.end(), static_cast<Vector4>(color));
  if (InstancingLineMatGroup* group = DirtyTarget()) group->MarkColorsDirty();
}

// The offset counts in sprite rectangles, not in whole textures: with spriteUV (0.5, 0, 0.25, 1)
// an offset of 0.5 in x gives U = 0.5 + 0.5 * 0.25 = 0.625.
void InstancingLine::SetUVOffset(Vector2 offset) {
  m_UVOffset = offset;
  UVSettingsChanged();
}

// V scale grows with the segment's length, which keeps the texture's density even: with a sprite
// height of 1 and scale y of 1, a segment of length 4 gets V scale 4.
void InstancingLine::SetUVScale(Vector2 scale) {
  m_UVScale = scale;
  UVSettingsChanged();
}

// Lasts until the next rebuild if a sprite with a usable texture is set, as that rebuild takes the
// rectangle from the sprite again.
void InstancingLine::SetSpriteUV(Vector4 spriteUV) {
  m_SpriteUV = spriteUV;
  UVSettingsChanged();
}

void InstancingLine::SetSprite(engine::Ref<engine::Sprite> sprite) {
  // The entries keep the sprite rectangle they were computed with until the next rebuild.
  if (m_UVParamsStale) RecomputeUVParams();
  m_Sprite = std::move(sprite);
  // Clearing the sprite keeps the last rectangle.
  if (m_Sprite) SpriteUVFromSprite();
}

// Converts the pixel rectangle to texture fractions: (64, 0, 32, 128) in a 256 × 128 texture
// becomes (0.25, 0, 0.125, 1). Without a texture of positive size the former rectangle stays,
// which also avoids dividing by zero.
void InstancingLine::SpriteUVFromSprite() {
  engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return;
  engine::Ref<engine::Texture2D> texture = sprite->texture();
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
  const engine::Rect rect = sprite->textureRect();
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  m_SpriteUV = Vector4(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

// Acts only when width and height are both zero, where every UV scale would be zero and offsets
// would have no effect. The whole texture takes its place, so the warning is not repeated for each
// segment.
void InstancingLine::RepairSpriteUV() {
  if (m_SpriteUV.z == 0.0f && m_SpriteUV.w == 0.0f) {
    engine::Debug::LogWarning("InstancingLine spriteUV错误！");
    m_SpriteUV = Vector4(0, 0, 1, 1);
  }
}

Vector4 InstancingLine::UVParamFor(float length) {
  RepairSpriteUV();
  return uvSettings().For(length);
}

void InstancingLine::UVSettingsChanged() {
  // The repair happens where the first entry would be computed, as an eager recompute does.
  if (m_SpriteUV.z == 0.0f && m_SpriteUV.w == 0.0f && !m_UVParams.empty() && !Matrices.empty()) RepairSpriteUV();
  // A member's own list is only flagged here, so ten setting changes between two reads cost it one
  // recompute.
  if (InstancingLineMatGroup* group = m_Group) {
    group->MemberUVScrolled(*this);
    m_UVParamsStale = true;
    return;
  }
  RecomputeUVParams();
  if (InstancingLineMatGroup* group = DirtyTarget()) group->MarkUVParamsDirty();
}

// The length of a segment is its matrix's scaled Z axis.
void InstancingLine::RecomputeUVParams() const {
  const UVSettings settings = uvSettings();
  // The lists can differ in length after SetMatrices or SetUVParams; entries beyond the shorter
  // one stay as they are.
  const std::size_t n = std::min(m_UVParams.size(), Matrices.size());
  for (std::size_t i = 0; i < n; ++i) {
    const engine::Matrix4x4& m = Matrices[i];
    // A segment of length 4 along X has (4, 0, 0) in this column. Reading the matrix instead of
    // Positions stays right when short pairs were skipped or the matrices were supplied from
    // outside.
    m_UVParams[i] = settings.For(Vector3(m.m02, m.m12, m.m22).magnitude());
  }
  m_UVParamsStale = false;
}

}  // namespace vg::worldrender
