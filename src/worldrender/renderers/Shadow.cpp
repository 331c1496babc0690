/*
 * Rewrites a renderer's triangle stream so that tinted, shifted copies come before the original
 * vertices. ModifyMesh takes the stream out of the vertex helper into a pooled list, lets
 * ApplyShadowZeroAlloc work on a range of it, then clears the helper and puts the longer stream
 * back. Outline runs that step four times, each pass working on the vertices the previous one
 * appended. The setters only store a value and mark the renderer, which rebuilds later.
 */
#include "worldrender/renderers/Shadow.h"

#include <algorithm>

#include "core/pool/ListPool.h"
#include "engine/scene/Scenode.h"
#include "worldrender/renderers/AdvancedRenderer.h"
#include "worldrender/renderers/IMeshModifier.h"

namespace vg::worldrender {

namespace {

// About 1e-5 squared, so the change can be compared by squared length without a root.
constexpr float kMinDistanceChangeSquared = 9.99999944e-11f;

void Reserve(std::vector<engine::UIVertex>& verts, std::size_t factor) {
  verts.reserve(std::max(verts.capacity(), verts.size() * factor));
}

}  // namespace

engine::Vector2 Shadow::Clamped(engine::Vector2 distance) {
  return engine::Vector2(std::clamp(distance.x, -kMaxEffectDistance, kMaxEffectDistance),
                         std::clamp(distance.y, -kMaxEffectDistance, kMaxEffectDistance));
}

void Shadow::MarkRenderer() {
  if (AdvancedRenderer* r = renderer()) r->SetVerticesDirty();
}

// A serialized distance has not been through SetEffectDistance, so it gets its clamp here.
void Shadow::Awake() { m_EffectDistance = Clamped(m_EffectDistance); }

void Shadow::SetEffectColor(const engine::Color& value) {
  m_EffectColor = value;
  MarkRenderer();
}

void Shadow::SetEffectDistance(engine::Vector2 value) {
  value = Clamped(value);
  // Measured after clamping, so moving from 600 to 900 counts as no change.
  const engine::Vector2 change = value - m_EffectDistance;
  if (change.x * change.x + change.y * change.y < kMinDistanceChangeSquared) return;
  m_EffectDistance = value;
  MarkRenderer();
}

void Shadow::SetUseGraphicAlpha(bool value) {
  m_UseGraphicAlpha = value;
  MarkRenderer();
}

void Shadow::ApplyShadowZeroAlloc(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end,
                                  float x, float y) {
  if (const IPixelsPerUnitModifier* ppu = node() != nullptr ? node()->GetComponent<IPixelsPerUnitModifier>() : nullptr) {
    x /= ppu->pixelsPerUnit();
    y /= ppu->pixelsPerUnit();
  }
  Reserve(verts, 2);
  start = std::max(start, 0);
  // Fixed before the loop, so the vertices appended below are not shadowed in turn.
  end = std::min(end, static_cast<int>(verts.size()));
  for (int i = start; i < end; ++i) {
    // A copy, not a reference, because push_back may move the list's storage.
    engine::UIVertex v = verts[static_cast<std::size_t>(i)];
    verts.push_back(v);
    v.position.x += x;
    v.position.y += y;
    engine::Color32 shadow = color;
    // Integer arithmetic that rounds down: an effect alpha of 128 on a vertex alpha of 100 gives
    // 50.
    if (m_UseGraphicAlpha) shadow.a = static_cast<std::uint8_t>(static_cast<int>(color.a) * v.color.a / 255);
    v.color = shadow;
    verts[static_cast<std::size_t>(i)] = v;
  }
}

void Shadow::ApplyShadow(std::vector<engine::UIVertex>& verts, engine::Color32 color, int start, int end, float x,
                         float y) {
  Reserve(verts, 2);
  ApplyShadowZeroAlloc(verts, color, start, end, x, y);
}

void Shadow::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  auto stream = core::ListPool<engine::UIVertex>::GetScoped();
  vh.GetUIVertexStream(*stream);
  ApplyShadow(*stream, engine::Color32::FromColor(m_EffectColor), 0, static_cast<int>(stream->size()),
              m_EffectDistance.x, m_EffectDistance.y);
  vh.Clear();
  vh.AddUIVertexTriangleStream(*stream);
}

void Outline::ModifyMesh(engine::VertexHelper& vh) {
  if (!isActiveAndEnabled()) return;
  auto stream = core::ListPool<engine::UIVertex>::GetScoped();
  std::vector<engine::UIVertex>& verts = *stream;
  vh.GetUIVertexStream(verts);
  Reserve(verts, 5);
  const engine::Color32 color = engine::Color32::FromColor(effectColor());
  const engine::Vector2 d = effectDistance();
  const float offsets[4][2] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  int start = 0;
  // With 6 vertices the passes cover 0 to 6, 6 to 12, 12 to 18 and 18 to 24. Each range starts as
  // the untouched originals the last pass appended, so the stream ends with 30 vertices, the final
  // 6 unshifted.
  for (const auto& offset : offsets) {
    const int end = static_cast<int>(verts.size());
    ApplyShadowZeroAlloc(verts, color, start, end, offset[0], offset[1]);
    start = end;
  }
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts);
}

}  // namespace vg::worldrender
