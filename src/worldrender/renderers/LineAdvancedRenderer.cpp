/*
 * Draws a textured strip along a list of points. Setters store the new state and mark the renderer
 * dirty, and OnPopulateMesh later turns that state into vertices. Generation cuts the line into
 * short pieces, moves world-space points into the node's space, and then walks the pieces, adding
 * a vertex pair at each joint and two triangles between neighbouring pairs. m_Size.x is the width
 * of the strip, and m_Size.y is the length over which the sprite is laid once.
 */
#include "worldrender/renderers/LineAdvancedRenderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>

#include "core/util/SetPropertyUtility.h"
#include "widgets/AtalsExtUtil.h"
#include "engine/log/Logger.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "worldrender/renderers/LineAdvanceRendererLoaderMgr.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "engine/threading/MainThread.h"
#include "engine/ui/SpriteDataUtility.h"
#include "engine/ui/VertexHelper.h"

namespace vg::worldrender {

namespace {

// Vectors no longer than this count as having no direction, which avoids dividing by a length near
// zero.
constexpr float kMinPieceLength = 0.00001f;

// The subdivided points of the line being generated and the lengths of its pieces; generations
// run one at a time on the main thread, so every line shares these lists.
std::vector<engine::Vector3>& ScratchPoints() {
  assert(engine::IsMainThread() && "the line renderers' scratch list is main thread only");
  // The list is static so that its capacity carries over from one generation to the next. Its
  // contents do not: GenerateMesh clears it first.
  static std::vector<engine::Vector3> points;
  return points;
}

std::vector<float>& ScratchLengths() {
  assert(engine::IsMainThread() && "the line renderers' scratch list is main thread only");
  static std::vector<float> lengths;
  return lengths;
}

// The gradient's value everywhere when all its colour keys and all its alpha keys are the same
// finite value (a plain line): every Evaluate then returns exactly that.
std::optional<engine::Color> UniformColor(const engine::Gradient& gradient) {
  const auto& colours = gradient.colorKeys();
  const auto& alphas = gradient.alphaKeys();
  if (colours.empty() || alphas.empty()) return std::nullopt;
  const engine::Color first = colours.front().color;
  const float alpha = alphas.front().alpha;
  // A NaN or infinite key is left to the ordinary per-vertex Evaluate path.
  if (!std::isfinite(first.r) || !std::isfinite(first.g) || !std::isfinite(first.b) || !std::isfinite(alpha)) {
    return std::nullopt;
  }
  for (const auto& key : colours) {
    if (!(key.color.r == first.r && key.color.g == first.g && key.color.b == first.b)) return std::nullopt;
  }
  for (const auto& key : alphas) {
    if (!(key.alpha == alpha)) return std::nullopt;
  }
  return engine::Color(first.r, first.g, first.b, alpha);
}

engine::Vector3 NormalizedOrZero(engine::Vector3 v) {
  const float length = v.magnitude();
  return length > kMinPieceLength ? v * (1.0f / length) : engine::Vector3();
}

// The cosine of the angle between two vectors (1 when either is too short to have a direction),
// the value the engine's angle gives before its arc cosine.
float CosineBetween(const engine::Vector3& a, const engine::Vector3& b) {
  // The clamp absorbs rounding that would push the quotient slightly past 1 or -1.
  const float lengths = a.magnitude() * b.magnitude();
  if (lengths < engine::Vector3::kEpsilonNormalSqrt) return 1.0f;
  return std::clamp(engine::Vector3::Dot(a, b) / lengths, -1.0f, 1.0f);
}

// Adds the two triangles that join the last vertex pair to the one before it.
void AddStripTriangles(engine::VertexHelper& vh) {
  // Needs at least two pairs in the helper. With 4 vertices i is 2, giving triangles 0-1-2 and
  // 2-1-3; with 6 it is 4, giving 2-3-4 and 4-3-5.
  const int i = ((vh.currentVertCount() - 2) / 2) * 2;
  vh.AddTriangle(i - 2, i - 1, i);
  vh.AddTriangle(i, i - 1, i + 1);
}

}  // namespace

int LineAdvancedRenderer::kAlphaTexId() {
  static const int id = engine::Shader::PropertyToID("_AlphaTex");
  return id;
}

int LineAdvancedRenderer::kExternalAlphaId() {
  static const int id = engine::Shader::PropertyToID("_EnableExternalAlpha");
  return id;
}

void LineAdvancedRenderer::SetSprite(engine::Ref<engine::Sprite> sprite) {
  if (m_Sprite == sprite) return;
  m_Sprite = std::move(sprite);
  // The sprite decides the main and alpha textures as well as the UVs, so marking the vertices
  // alone would not be enough.
  SetAllDirty();
}

// Splits the address and leaves the work to the loader, which hands the sprite back through the
// other overload. Two empty parts remove the sprite, an atlas part alone is loaded as a plain
// address, and both together name a sprite within an atlas.
void LineAdvancedRenderer::SetSprite(const std::string& address, bool isNativeSize) {
  std::string atlas;
  std::string spriteName;
  widgets::AtalsExtUtil::GetAddress(address, atlas, spriteName);
  const engine::Ref<LineAdvancedRenderer> self(this);
  if (atlas.empty() && spriteName.empty()) {
    LineAdvanceRendererLoaderMgr::Ins().RemoveRef(self);
  } else if (spriteName.empty()) {
    LineAdvanceRendererLoaderMgr::Ins().SetSprite(self, atlas, isNativeSize);
  } else {
    LineAdvanceRendererLoaderMgr::Ins().SetSprite(self, atlas, spriteName, isNativeSize);
  }
}

void LineAdvancedRenderer::SetNativeSize() {
  const engine::Sprite* sprite = m_Sprite.Get();
  if (sprite == nullptr) return;
  const engine::Rect rect = sprite->rect();
  // A sprite of 64 by 16 gives a strip 64 wide on which the image repeats its span every 16 units
  // of length.
  SetSize(engine::Vector2(rect.width, rect.height));
}

void LineAdvancedRenderer::SetSize(const engine::Vector2& size) {
  if (core::SetPropertyUtility::SetStruct(m_Size, size)) SetVerticesDirty();
}

void LineAdvancedRenderer::SetUvOffset(const engine::Vector2& offset) {
  if (core::SetPropertyUtility::SetStruct(m_UvOffset, offset)) SetVerticesDirty();
}

void LineAdvancedRenderer::SetUVXOffset(float x) { SetUvOffset(engine::Vector2(x, m_UvOffset.y)); }

void LineAdvancedRenderer::SetColorGradient(const engine::Gradient& gradient) {
  // Only the very same object is skipped. Gradients are not compared by value, so an equal copy
  // still marks the vertices.
  if (&gradient == &m_ColorGradient) return;
  m_ColorGradient = gradient;
  SetVerticesDirty();
}

engine::Color LineAdvancedRenderer::startColor() const { return m_ColorGradient.Evaluate(0.0f); }

engine::Color LineAdvancedRenderer::endColor() const { return m_ColorGradient.Evaluate(1.0f); }

engine::Color LineAdvancedRenderer::GetColor(float time) const { return m_ColorGradient.Evaluate(time); }

namespace {

// Puts `color` into the first (or last) colour key and its alpha into the first (last) alpha
// key; false when they already hold it.
bool SetEndKeys(engine::Gradient& gradient, const engine::Color& color, bool last) {
  std::vector<engine::GradientColorKey> colors = gradient.colorKeys();
  std::vector<engine::GradientAlphaKey> alphas = gradient.alphaKeys();
  if (colors.empty() || alphas.empty()) return false;
  // With a single key, front and back are the same one, so setting the start colour also changes
  // the end colour.
  engine::GradientColorKey& colorKey = last ? colors.back() : colors.front();
  engine::GradientAlphaKey& alphaKey = last ? alphas.back() : alphas.front();
  if (colorKey.color.r == color.r && colorKey.color.g == color.g && colorKey.color.b == color.b &&
      alphaKey.alpha == color.a) {
    return false;
  }
  colorKey.color = color;
  alphaKey.alpha = color.a;
  gradient.SetKeys(std::move(colors), std::move(alphas));
  return true;
}

}  // namespace

void LineAdvancedRenderer::SetStartColor(const engine::Color& color) {
  if (SetEndKeys(m_ColorGradient, color, false)) SetVerticesDirty();
}

void LineAdvancedRenderer::SetEndColor(const engine::Color& color) {
  if (SetEndKeys(m_ColorGradient, color, true)) SetVerticesDirty();
}

void LineAdvancedRenderer::SetUseWorldSpace(bool value) {
  if (core::SetPropertyUtility::SetStruct(m_UseWorldSpace, value)) SetVerticesDirty();
}

void LineAdvancedRenderer::SetMaxLengthPerVert(float value) {
  if (core::SetPropertyUtility::SetStruct(m_MaxLengthPerVert, value)) SetVerticesDirty();
}

void LineAdvancedRenderer::SetPositionCount(int count) {
  // A negative count empties the line. Growing adds points at the origin, and shrinking drops
  // points from the end.
  count = std::max(count, 0);
  if (count == positionCount()) return;
  m_Positions.resize(static_cast<std::size_t>(count), engine::Vector3());
  SetVerticesDirty();
}

void LineAdvancedRenderer::SetPositions(std::span<const engine::Vector3> points) {
  m_Positions.assign(points.begin(), points.end());
  SetVerticesDirty();
}

void LineAdvancedRenderer::SetPosition(int index, const engine::Vector3& point) {
  if (index < 0) {
    engine::Debug::LogError("[LineAdvancedRenderer] SetPosition: negative index " + std::to_string(index),
                            this);
    return;
  }
  // Writing index 5 on a line of 2 points makes it 6 points long, with points 2 to 4 at the
  // origin.
  if (index >= positionCount()) m_Positions.resize(static_cast<std::size_t>(index) + 1, engine::Vector3());
  m_Positions[static_cast<std::size_t>(index)] = point;
  SetVerticesDirty();
}

void LineAdvancedRenderer::SetPositionWithFloat(int index, float x, float y, float z) {
  SetPosition(index, engine::Vector3(x, y, z));
}

engine::Vector3 LineAdvancedRenderer::GetPosition(int index) const {
  // An index out of range gives the origin, which a caller cannot tell from a real point there.
  if (index < 0 || index >= positionCount()) return engine::Vector3();
  return m_Positions[static_cast<std::size_t>(index)];
}

int LineAdvancedRenderer::GetPositions(std::span<engine::Vector3> points) const {
  // Copies no more than either side holds: a span of 10 on a line of 4 points gets 4 written and
  // returns 4.
  const std::size_t count = std::min(points.size(), m_Positions.size());
  std::copy_n(m_Positions.begin(), count, points.begin());
  return static_cast<int>(count);
}

engine::Ref<engine::Texture> LineAdvancedRenderer::mainTexture() const { return SpriteTexture(m_Sprite.Get()); }

engine::Ref<engine::Texture> LineAdvancedRenderer::associatedAlphaSplitTexture() const {
  const engine::Sprite* sprite = m_Sprite.Get();
  return sprite != nullptr ? engine::Ref<engine::Texture>(sprite->associatedAlphaSplitTexture())
                           : engine::Ref<engine::Texture>();
}

// The colour is multiplied with the gradient while the strip is generated, so a new colour needs
// the geometry built again.
void LineAdvancedRenderer::SetColorDirty() { SetVerticesDirty(); }

void LineAdvancedRenderer::Update() {
  // World-space points are stored in the mesh relative to the node, so the mesh goes stale when
  // the node moves. A line in local space moves with its node and leaves the changed flag
  // untouched.
  if (!m_UseWorldSpace) return;
  engine::Scenode* self = node();
  if (self == nullptr || !self->hasChanged()) return;
  SetVerticesDirty();
  self->SetHasChanged(false);
}

void LineAdvancedRenderer::UpdateMaterialPropertyBlock(engine::MaterialPropertyBlock& block) {
  engine::Ref<engine::Texture> alpha = associatedAlphaSplitTexture();
  if (!alpha) return;
  block.SetTexture(kAlphaTexId(), alpha);
  block.SetFloat(kExternalAlphaId(), 1.0f);
}

void LineAdvancedRenderer::OnPopulateMesh(engine::VertexHelper& vh) {
  // GenerateMesh relies on this check: it reads the first position unasked and divides by
  // m_Size.y.
  if (m_Size.x != 0.0f && m_Size.y != 0.0f && m_Positions.size() >= 2) {
    GenerateMesh(vh);
  } else {
    vh.Clear();
  }
}

void LineAdvancedRenderer::GenerateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  // Subdivision: pieces no longer than maxLengthPerVert. A piece that is an exact multiple ends
  // with a zero-length piece, which the strip skips.
  std::vector<engine::Vector3>& points = ScratchPoints();
  points.clear();
  points.push_back(m_Positions[0]);
  for (std::size_t i = 1; i < m_Positions.size(); ++i) {
    const engine::Vector3 q = m_Positions[i - 1];
    const engine::Vector3 p = m_Positions[i];
    const float len = (p - q).magnitude();
    const engine::Vector3 dir = len > kMinPieceLength ? (p - q) * (1.0f / len) : engine::Vector3();
    // For a piece of length 5 and a step of 2 the quotient is 2, so points land at 2, 4 and 5. A
    // length of 4 gives 2, 4 and 4 again, the last being the zero-length piece.
    const float quotient = std::floor(len / m_MaxLengthPerVert);
    // An infinite or undefined quotient (a zero or negative step) adds no inner points, and a
    // huge one is cut to what a mesh can hold.
    long inner = 0;
    if (std::isfinite(quotient) && quotient > 0.0f) {
      inner = static_cast<long>(std::min(quotient, static_cast<float>(engine::VertexHelper::kMaxMeshVertices)));
    }
    // Each point is computed from the start of the piece, so rounding does not add up along it.
    for (long k = 1; k <= inner; ++k) points.push_back(q + dir * (m_MaxLengthPerVert * static_cast<float>(k)));
    points.push_back(p);
  }

  // World-space points are taken into the node's space, once each.
  const bool world = m_UseWorldSpace && node() != nullptr;
  engine::Vector3 up(0, 1, 0);
  if (world) {
    // This comes after the subdivision, so the step is measured in the units of the given points.
    // The up vector is converted too, so the strip still spreads sideways from the world's up when
    // the node is rotated.
    const engine::Matrix4x4 toLocal = node()->worldToLocalMatrix();
    for (engine::Vector3& p : points) p = toLocal.MultiplyPoint3x4(p);
    up = toLocal.MultiplyVector(up);
  }

  // The gradient runs over the same lengths the strip walks.
  std::vector<float>& lengths = ScratchLengths();
  // Entry 0 may hold a value from an earlier line; the loops start at 1 and do not read it.
  lengths.resize(points.size());
  float total = 0.0f;
  for (std::size_t j = 1; j < points.size(); ++j) {
    lengths[j] = (points[j] - points[j - 1]).magnitude();
    total += lengths[j];
  }

  const float halfWidth = m_Size.x * 0.5f;
  const engine::Vector4 outer = engine::SpriteDataUtility::GetOuterUV(m_Sprite.Get());
  const float uWidth = outer.z - outer.x;
  // When flipped, u starts at the sprite's right edge and runs towards the left.
  const float side = flipX() ? -1.0f : 1.0f;
  const float vMinus = outer.w + m_UvOffset.y;
  const float vPlus = outer.y + m_UvOffset.y;
  const std::optional<engine::Color> uniform = UniformColor(m_ColorGradient);
  const engine::Color32 plain = engine::Color32::FromColor(m_Color * uniform.value_or(engine::Color::white));
  auto colorAt = [&](float t) {
    return uniform ? plain : engine::Color32::FromColor(m_Color * m_ColorGradient.Evaluate(t));
  };
  // Adds the minus side first and then the plus side; AddStripTriangles counts on that order.
  auto addPair = [&](const engine::Vector3& at, const engine::Vector3& offset, float u, engine::Color32 color) {
    vh.AddVert(at - offset, color, engine::Vector4(u + m_UvOffset.x, vMinus, 0, 0));
    vh.AddVert(at + offset, color, engine::Vector4(u + m_UvOffset.x, vPlus, 0, 0));
  };

  float u = flipX() ? outer.z : outer.x;
  float travelled = 0.0f;
  float ratio = 0.0f;
  bool join = false;
  engine::Vector3 previousNormal;
  const std::size_t last = points.size() - 1;
  for (std::size_t j = 1; j <= last; ++j) {
    const engine::Vector3 a = points[j - 1];
    const engine::Vector3 b = points[j];
    const engine::Vector3 d = b - a;
    const float len = lengths[j];
    // A zero-length piece keeps the last normal and ratio and adds no joint, so the next real
    // piece still joins to the one before the gap.
    engine::Vector3 normal = previousNormal;
    if (len > 0.0f) {
      normal = NormalizedOrZero(engine::Vector3::Cross(d, up));
      if (join) {
        // The mitre halves the angle between both normals, and dividing by the cosine keeps the
        // strip's width through the bend. At a right-angle turn the cosine is about 0.707, so the
        // joint reaches about 1.41 half widths. An exact reversal has a zero mitre, and its pair
        // collapses onto the point.
        const engine::Vector3 miter = NormalizedOrZero(previousNormal + normal);
        // A near reversal would send the mitre far away: it stops at four half widths.
        const float cosine = CosineBetween(normal, miter);
        const float reach = cosine > 1.0f / kMaxMiterScale ? halfWidth / cosine : halfWidth * kMaxMiterScale;
        // The ratio still belongs to the piece that ends at this joint, so u moves on before the
        // pair is added. A piece of 8 with m_Size.y at 16 advances by half the sprite's width in
        // u.
        u += uWidth * ratio * side;
        // The current piece is not yet in `travelled`, so this is the gradient's value at the
        // joint itself.
        addPair(a, miter * reach, u, colorAt(total > 0.0f ? travelled / total : 0.0f));
        AddStripTriangles(vh);
      }
      ratio = len / m_Size.y;
    }
    previousNormal = normal;
    // The two ends have one neighbouring piece each, so they use its plain normal instead of a
    // mitre.
    if (j == 1) addPair(a, normal * halfWidth, u, colorAt(0.0f));
    travelled += len;
    join = true;
    if (j == last) {
      u += uWidth * ratio * side;
      // The end takes the gradient at exactly 1, free of any rounding in the summed lengths.
      addPair(b, normal * halfWidth, u, colorAt(1.0f));
      AddStripTriangles(vh);
    }
  }
}

}  // namespace vg::worldrender
