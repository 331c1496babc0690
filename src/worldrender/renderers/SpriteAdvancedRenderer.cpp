/*
 * Builds the mesh of a sprite in the XZ plane for several render modes and keeps the renderer
 * informed when a rebuild is due. Setters store a changed value and mark the vertices dirty, or
 * everything when the sprite changes. OnPopulateMesh then picks the generator for the mode, and
 * each generator clears the helper before it adds geometry. The two sliced modes share
 * PrepareSlices, AddSlices and the static scratch arrays, which ties them to the main thread.
 * Split alpha textures and block colours reach the renderer through property blocks instead of the
 * mesh.
 */
#include "worldrender/renderers/SpriteAdvancedRenderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/util/SetPropertyUtility.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "engine/threading/MainThread.h"
#include "engine/ui/SpriteDataUtility.h"
#include "engine/ui/VertexHelper.h"

namespace vg::worldrender {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// The nine-slice layouts' scratch, shared by every sprite renderer.
Vector2 s_VertScratch[4];
// In both arrays entries 0 to 3 run from the outer edge over the two border lines to the opposite
// outer edge. The x parts give the columns and the y parts the rows, so four points describe the
// whole grid.
Vector2 s_UVScratch[4];

// 9 degrees; it must agree with the 40 steps per turn that GenerateCircle counts with.
constexpr float kStep = std::numbers::pi_v<float> / 20.0f;

Vector4 Uv(Vector2 uv) { return {uv.x, uv.y, 0, 0}; }

// Rectangle y becomes z in the mesh. The start index is read before the vertices are added, so
// quads can be appended to a helper that already holds some.
void AddQuad(engine::VertexHelper& vh, Vector2 min, Vector2 max, engine::Color32 color, Vector2 uvMin, Vector2 uvMax) {
  const int start = vh.currentVertCount();
  vh.AddVert(Vector3(min.x, 0, min.y), color, Vector4(uvMin.x, uvMin.y, 0, 0));
  vh.AddVert(Vector3(min.x, 0, max.y), color, Vector4(uvMin.x, uvMax.y, 0, 0));
  vh.AddVert(Vector3(max.x, 0, max.y), color, Vector4(uvMax.x, uvMax.y, 0, 0));
  vh.AddVert(Vector3(max.x, 0, min.y), color, Vector4(uvMax.x, uvMin.y, 0, 0));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

// The tolerance is a millionth of the larger value, with a tiny floor for values near zero. Around
// 100 it is 0.0001, so 100 and 100.00005 count as equal.
bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.0f);
}

// The nine cells from the scratch; a column or row whose edges `same` is skipped.
template <class Same>
void AddSlices(engine::VertexHelper& vh, const Vector2 (&vert)[4], const Vector2 (&uv)[4], engine::Color32 color,
               Same same) {
  vh.Clear();
  for (int x = 0; x < 3; ++x) {
    const int x2 = x + 1;
    // A column without width would only add degenerate triangles.
    if (same(vert[x].x, vert[x2].x)) continue;
    for (int y = 0; y < 3; ++y) {
      const int y2 = y + 1;
      if (same(vert[y].y, vert[y2].y)) continue;
      AddQuad(vh, {vert[x].x, vert[y].y}, {vert[x2].x, vert[y2].y}, color, {uv[x].x, uv[y].y}, {uv[x2].x, uv[y2].y});
    }
  }
}

// The texture coordinate of a point (x, y) in -1..1 across the sprite's first four coordinates
// (or its outer rectangle when it has fewer).
Vector2 AtlasCoordinate(const engine::Sprite& sprite, const Vector4& outer, float x, float y) {
  // Maps -1 to 0, 0 to 0.5 and 1 to 1; the clamp catches a sine or cosine rounded past 1.
  const float s = std::clamp((x + 1) / 2, 0.0f, 1.0f);
  const float t = std::clamp((y + 1) / 2, 0.0f, 1.0f);
  const std::vector<Vector2>& uv = sprite.uv();
  if (uv.size() < 4) return {outer.x + (outer.z - outer.x) * s, outer.y + (outer.w - outer.y) * t};
  // Interpolates along the edges 0 to 3 and 1 to 2 and then between the two results, so a region
  // that is not aligned with the texture axes is still followed.
  const Vector2 bottom = uv[0] + s * (uv[3] - uv[0]);
  const Vector2 top = uv[1] + s * (uv[2] - uv[1]);
  return bottom + t * (top - bottom);
}

}  // namespace

int SpriteAdvancedRenderer::kAlphaTexId() {
  // The name is looked up on the first call and the id is kept afterwards.
  static const int id = engine::Shader::PropertyToID("_AlphaTex");
  return id;
}

int SpriteAdvancedRenderer::kExternalAlphaId() {
  static const int id = engine::Shader::PropertyToID("_EnableExternalAlpha");
  return id;
}

void SpriteAdvancedRenderer::SetSprite(engine::Ref<engine::Sprite> sprite) {
  if (m_Sprite == sprite) return;
  m_Sprite = std::move(sprite);
  // A new sprite can change the texture as well as the geometry, so marking the vertices is not
  // enough.
  SetAllDirty();
}

void SpriteAdvancedRenderer::SetRenderMode(RenderMode value) {
  if (core::SetPropertyUtility::SetStruct(m_RenderMode, value)) SetVerticesDirty();
}

void SpriteAdvancedRenderer::SetSize(const engine::Vector2& size) {
  if (size.x == m_Size.x && size.y == m_Size.y) return;
  m_Size = size;
  SetVerticesDirty();
}

void SpriteAdvancedRenderer::SetPreserveAspect(bool value) {
  if (core::SetPropertyUtility::SetStruct(m_PreserveAspect, value)) SetVerticesDirty();
}

void SpriteAdvancedRenderer::SetFillAmount(float value) {
  // NaN fails every comparison and would pass both limits, so it is turned into 0 here.
  if (std::isnan(value) || value < 0) value = 0;
  if (value > 1) value = 1;
  if (value == m_FillAmount) return;
  m_FillAmount = value;
  const bool on = m_FillAmount != 0;
  // At zero the renderer is switched off and no rebuild is requested. The next nonzero amount
  // switches it on again and marks the vertices.
  if (engine::MeshRenderer* renderer = meshRenderer()) renderer->SetEnabled(on);
  if (on) SetVerticesDirty();
}

void SpriteAdvancedRenderer::SetFillDirection(FillDirection value) {
  if (core::SetPropertyUtility::SetStruct(m_FillDirection, value)) SetVerticesDirty();
}

engine::Ref<engine::Texture> SpriteAdvancedRenderer::mainTexture() const { return SpriteTexture(m_Sprite.Get()); }

engine::Ref<engine::Texture2D> SpriteAdvancedRenderer::associatedAlphaSplitTexture() const {
  const engine::Sprite* sprite = m_Sprite.Get();
  return sprite != nullptr ? sprite->associatedAlphaSplitTexture() : engine::Ref<engine::Texture2D>();
}

bool SpriteAdvancedRenderer::hasBorder() const {
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return false;
  const Vector4 border = sprite->border();
  return border.x != 0 || border.y != 0 || border.z != 0 || border.w != 0;
}

void SpriteAdvancedRenderer::SetNativeSize() {
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return;
  SetSize(Vector2(static_cast<float>(sprite->m_Width), static_cast<float>(sprite->m_Height)));
}

// Size divided by the sprite's rectangle, per axis, with 0 for an axis the rectangle lacks. A 200
// by 100 rectangle and a size of 4 by 1 give 0.02 and 0.01; preserving the aspect takes the
// smaller, 0.01, for both.
engine::Vector2 SpriteAdvancedRenderer::DrawingScale(bool preserveAspect) const {
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return {};
  const engine::Rect rect = sprite->rect();
  Vector2 scale(rect.width > 0 ? m_Size.x / rect.width : 0.0f, rect.height > 0 ? m_Size.y / rect.height : 0.0f);
  if (preserveAspect) scale.x = scale.y = std::min(scale.x, scale.y);
  return scale;
}

std::vector<engine::Vector2> SpriteAdvancedRenderer::GetDrawingVertices(bool preserveAspect) const {
  std::vector<Vector2> points;
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return points;
  points = sprite->vertices();
  const Vector2 scale = DrawingScale(preserveAspect);
  for (Vector2& point : points) {
    point.x *= scale.x;
    point.y *= scale.y;
  }
  return points;
}

void SpriteAdvancedRenderer::SetColorWithBlock(const engine::Color& value) {
  SetColor(value);
  if (!m_Material || node() == nullptr) return;
  // The node's renderers are gathered on the first call that has a material and a node; one added
  // later is not in the list.
  if (!_isPropertInitialized) {
    _isPropertInitialized = true;
    std::vector<engine::Renderer*> found;
    node()->GetComponents<engine::Renderer>(found);
    for (engine::Renderer* renderer : found) _renderers.emplace_back(renderer);
  }
  static const int kColorId = engine::Shader::PropertyToID("_Color");
  engine::MaterialPropertyBlock& block = materialPropertyBlock();
  for (const engine::Ref<engine::Renderer>& ref : _renderers) {
    engine::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    // The renderer's present block is read first so that its other properties survive the write.
    renderer->GetPropertyBlock(block);
    block.SetColor(kColorId, m_Color);
    renderer->SetPropertyBlock(block);
  }
}

// The texture and the switch that enables it are set together.
void SpriteAdvancedRenderer::UpdateMaterialPropertyBlock(engine::MaterialPropertyBlock& block) {
  engine::Ref<engine::Texture2D> alpha = associatedAlphaSplitTexture();
  if (!alpha) return;
  block.SetTexture(kAlphaTexId(), engine::Ref<engine::Texture>(alpha.Get()));
  block.SetFloat(kExternalAlphaId(), 1.0f);
}

void SpriteAdvancedRenderer::OnPopulateMesh(engine::VertexHelper& vh) {
  // Nothing to draw without an area, and GenerateFillWithSlice relies on this check because it
  // divides by the width.
  if (m_Size.x == 0 || m_Size.y == 0) {
    vh.Clear();
    return;
  }
  switch (m_RenderMode) {
    case RenderMode::Simple: GenerateSimple(vh, m_PreserveAspect); break;
    case RenderMode::Sliced: GenerateSliced(vh); break;
    case RenderMode::Filled: GenerateFilled(vh); break;
    case RenderMode::FillWithSlice: GenerateFillWithSlice(vh); break;
    case RenderMode::Circle: GenerateCircle(vh); break;
    case RenderMode::Tiled:
    default: vh.Clear(); break;  // no tiled geometry: nothing is drawn
  }
}

void SpriteAdvancedRenderer::GenerateSimple(engine::VertexHelper& vh, bool preserveAspect) const {
  vh.Clear();
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return;
  // The outline as GetDrawingVertices scales it, without a copy.
  const std::vector<Vector2>& points = sprite->vertices();
  const Vector2 scale = DrawingScale(preserveAspect);
  const std::vector<Vector2>& uv = sprite->uv();
  const std::vector<std::uint16_t>& triangles = sprite->triangles();
  const engine::Color32 color = engine::Color32::FromColor(m_Color);
  // Texture coordinate of the first four points per flip: x and y, x only, y only.
  static constexpr int kFlipBoth[4] = {3, 2, 1, 0};
  // Flipping moves texture coordinates, not points: point 0 takes coordinate 1 here and point 1
  // takes coordinate 0. The table for both flips is this one followed by the one for y, so 0 goes
  // to 1 and then to 3.
  static constexpr int kFlipX[4] = {1, 0, 3, 2};
  static constexpr int kFlipY[4] = {2, 3, 0, 1};
  const int* remap = m_FlipX && m_FlipY ? kFlipBoth : m_FlipX ? kFlipX : m_FlipY ? kFlipY : nullptr;
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::size_t k = i;
    // The tables cover four points; further points of a denser outline keep their own coordinate.
    if (remap != nullptr && i < 4) k = static_cast<std::size_t>(remap[i]);
    // A coordinate list shorter than the outline gives (0, 0) for the rest.
    const Vector2 coordinate = k < uv.size() ? uv[k] : Vector2();
    vh.AddVert(Vector3(points[i].x * scale.x, 0, points[i].y * scale.y), color, Uv(coordinate));
  }
  const int count = static_cast<int>(points.size());
  // The bound leaves out an incomplete triple at the end of the index list.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // An index past the outline would refer to a vertex that was not added.
    if (a >= count || b >= count || c >= count) continue;
    vh.AddTriangle(a, b, c);
  }
}

// Fills the four grid points and their texture coordinates and returns the left and right border
// widths after any shrinking. The sprite must not be null; both callers make sure through
// hasBorder.
void SpriteAdvancedRenderer::PrepareSlices(Vector2 (&vert)[4], Vector2 (&uv)[4], float& leftBorder,
                                           float& rightBorder) const {
  const engine::Sprite* sprite = m_Sprite.Get();
  // Borders and padding are divided by this, so a missing or negative value is replaced by 100.
  const float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
  const Vector4 outer = engine::SpriteDataUtility::GetOuterUV(sprite);
  const Vector4 inner = engine::SpriteDataUtility::GetInnerUV(sprite);
  const Vector4 padding = engine::SpriteDataUtility::GetPadding(sprite) / ppu;
  Vector4 border = sprite->border() / ppu;
  // Borders wider than the sprite shrink in proportion. Borders of 2 and 1 on a width of 1.5
  // become 1 and 0.5, so the two border lines meet at 1 and the middle column vanishes. The sum is
  // taken beforehand because both lines need the unshrunk total.
  if (const float sum = border.x + border.z; sum != 0 && m_Size.x < sum) {
    border.x *= m_Size.x / sum;
    border.z *= m_Size.x / sum;
  }
  if (const float sum = border.y + border.w; sum != 0 && m_Size.y < sum) {
    border.y *= m_Size.y / sum;
    border.w *= m_Size.y / sum;
  }
  vert[0] = Vector2(padding.x, padding.y);
  vert[1] = Vector2(border.x, border.y);
  vert[2] = m_Size - Vector2(border.z, border.w);
  vert[3] = m_Size - Vector2(padding.z, padding.w);
  // Moves the grid from 0..size to be centred on the origin: a width of 4 then runs from -2 to 2.
  for (Vector2& point : vert) point -= m_Size / 2;
  uv[0] = Vector2(outer.x, outer.y);
  uv[1] = Vector2(inner.x, inner.y);
  uv[2] = Vector2(inner.z, inner.w);
  uv[3] = Vector2(outer.z, outer.w);
  leftBorder = border.x;
  rightBorder = border.z;
}

void SpriteAdvancedRenderer::GenerateSliced(engine::VertexHelper& vh) const {
  // Also covers a null sprite, for which hasBorder is false and GenerateSimple adds nothing.
  if (!hasBorder()) {
    GenerateSimple(vh, m_PreserveAspect);
    return;
  }
  assert(engine::IsMainThread() && "the sliced layouts' scratch is main thread only");
  float left = 0, right = 0;
  PrepareSlices(s_VertScratch, s_UVScratch, left, right);
  AddSlices(vh, s_VertScratch, s_UVScratch, engine::Color32::FromColor(m_Color),
            [](float a, float b) { return a == b; });
}

void SpriteAdvancedRenderer::GenerateFilled(engine::VertexHelper& vh) const {
  vh.Clear();
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr || m_FillAmount <= 0) return;
  float left = -m_Size.x / 2, bottom = -m_Size.y / 2, right = m_Size.x / 2, top = m_Size.y / 2;
  Vector4 uv = engine::SpriteDataUtility::GetOuterUV(sprite);
  // The field can be filled by serialization without passing the setter, so the limit is applied
  // again.
  const float f = std::clamp(m_FillAmount, 0.0f, 1.0f);
  if (m_FillDirection == FillDirection::Horizontal) {
    // Position and texture are cut by the same fraction, so the picture is cropped and not
    // squeezed. With a width of 4 and a fill of 0.25 the right edge moves from 2 to -1, and a
    // texture span of 0.2 to 0.6 ends at 0.3.
    right = left + (right - left) * f;
    uv.z = uv.x + (uv.z - uv.x) * f;
  } else if (m_FillDirection == FillDirection::Vertical) {
    top = bottom + (top - bottom) * f;
    uv.w = uv.y + (uv.w - uv.y) * f;
  } else {
    // Any other direction leaves the mesh empty.
    return;
  }
  AddQuad(vh, {left, bottom}, {right, top}, engine::Color32::FromColor(m_Color), {uv.x, uv.y}, {uv.z, uv.w});
}

void SpriteAdvancedRenderer::GenerateFillWithSlice(engine::VertexHelper& vh) const {
  if (!hasBorder()) {
    GenerateSimple(vh, m_PreserveAspect);
    return;
  }
  assert(engine::IsMainThread() && "the sliced layouts' scratch is main thread only");
  float leftBorder = 0, rightBorder = 0;
  Vector2(&vert)[4] = s_VertScratch;
  Vector2(&uv)[4] = s_UVScratch;
  PrepareSlices(vert, uv, leftBorder, rightBorder);
  // Border widths as fractions of the full width, comparable with the fill amount. For a width of
  // 10, borders of 2 and a fill of 0.5, l and r are 0.2 and the middle is 0.6. The cut then lies
  // (0.5 - 0.2) / 0.6, or half, of the way through the middle slice.
  const float l = leftBorder / m_Size.x;
  const float r = rightBorder / m_Size.x;
  const float f = m_FillAmount;
  const float cut = vert[0].x + m_Size.x * f;
  // The cut coordinate runs proportionally through the slice the cut lies in, so the texture
  // follows the cut position without stretching.
  float u = 0;
  if (f < l) {
    u = uv[0].x + (uv[1].x - uv[0].x) * f / l;
  } else if (const float middle = 1 - l - r; f <= 1 - r) {
    // Shrunken borders can use up the whole width; the middle is then empty and its far edge is
    // taken without dividing.
    u = middle > 0 ? uv[1].x + (uv[2].x - uv[1].x) * (f - l) / middle : uv[2].x;
  } else {
    u = r > 0 ? uv[2].x + (uv[3].x - uv[2].x) * std::min((f - (1 - r)) / r, 1.0f) : uv[3].x;
  }
  // Grid lines beyond the cut are pulled back onto it, which leaves their columns without width
  // for AddSlices to skip. Taking the smaller texture coordinate relies on the values rising from
  // left to right.
  for (int k = 1; k < 4; ++k) {
    vert[k].x = std::min(vert[k].x, cut);
    uv[k].x = std::min(uv[k].x, u);
  }
  // Compares with a tolerance, since a cut that falls on a border line may miss it by a rounding
  // error and leave a sliver.
  AddSlices(vh, vert, uv, engine::Color32::FromColor(m_Color), Approximately);
}

// Draws a fan around the centre that starts at +z and turns towards +x as the fill grows. The
// radius is half the shorter side, so the disc stays round within an oblong size.
void SpriteAdvancedRenderer::GenerateCircle(engine::VertexHelper& vh) const {
  vh.Clear();
  if (m_FillAmount <= 0) {
    // One vertex without a triangle, so nothing is visible.
    vh.AddVert(Vector3(0, 0, 0), engine::Color32::FromColor(m_Color), Vector4(0, 0, 0, 0));
    return;
  }
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return;
  const engine::Color32 color = engine::Color32::FromColor(m_Color);
  const Vector4 outer = engine::SpriteDataUtility::GetOuterUV(sprite);
  const std::vector<Vector2>& uvs = sprite->uv();
  Vector2 centre((outer.x + outer.z) / 2, (outer.y + outer.w) / 2);
  // The mean of the four corners is what AtlasCoordinate gives for (0, 0), so the centre agrees
  // with the rim.
  if (uvs.size() >= 4) centre = (uvs[0] + uvs[1] + uvs[2] + uvs[3]) / 4;
  const float radius = std::min(m_Size.x, m_Size.y) / 2;
  const float span = m_FillAmount * 2 * std::numbers::pi_v<float>;
  // Steps of 9 degrees counted on the fill (40 per turn): the float quotient span / step can
  // land just above a whole number and give one step too many.
  const int n = std::max(1, static_cast<int>(std::ceil(static_cast<double>(m_FillAmount) * 40.0 - 1e-4)));
  vh.AddVert(Vector3(0, 0, 0), color, Uv(centre));
  // A fill of 0.25 gives 10 steps and 11 rim points. A fill of 0.26 gives 11 steps, the last one
  // shorter because the final point is placed at the exact span.
  for (int i = 0; i <= n; ++i) {
    const float angle = std::numbers::pi_v<float> / 2 - (i == n ? span : static_cast<float>(i) * kStep);
    const float c = std::cos(angle), s = std::sin(angle);
    vh.AddVert(Vector3(radius * c, 0, radius * s), color, Uv(AtlasCoordinate(*sprite, outer, c, s)));
  }
  // Vertex 0 is the centre, so rim point i sits at index i + 1.
  for (int i = 1; i <= n; ++i) vh.AddTriangle(0, i, i + 1);
  // Just below a full turn the last rim point stops short of the first; this triangle closes the
  // gap.
  if (m_FillAmount >= 0.999f) vh.AddTriangle(0, n + 1, 1);
}

}  // namespace vg::worldrender
