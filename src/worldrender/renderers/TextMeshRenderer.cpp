/*
 * Turns a string and font settings into glyph quads for the mesh of the base renderer. Setters
 * store a changed value and mark the vertices; the rebuild then calls OnPopulateMesh, which builds
 * the generation settings, runs the cached text generator and scales its vertices back to local
 * units. The tracker reports font texture rebuilds through FontTextureChanged, which drops the
 * cached layout. Tracking follows the enabled state and the font, so both enabling and changing
 * the font have to update it.
 */
#include "worldrender/renderers/TextMeshRenderer.h"

#include <string>

#include "engine/log/Logger.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"
#include "worldrender/renderers/FontUpdateTracker.h"
#include "worldrender/renderers/IMeshModifier.h"

namespace vg::worldrender {

TextMeshRenderer::TextMeshRenderer() = default;
TextMeshRenderer::~TextMeshRenderer() = default;

void TextMeshRenderer::SetText(std::string_view value) {
  if (value.empty()) {
    if (m_Text.empty()) return;
    m_Text.clear();
  } else {
    if (value.size() > engine::TextGenerator::kMaxLength) {
      engine::Debug::LogWarning("TextMeshRenderer: text of " + std::to_string(value.size()) + " bytes cut to " +
                                    std::to_string(engine::TextGenerator::kMaxLength),
                                this);
      value = value.substr(0, engine::TextGenerator::kMaxLength);
    }
    // Compared after the cut, so setting the same overlong text again causes no rebuild.
    if (value == m_Text) return;
    m_Text.assign(value);
  }
  SetVerticesDirty();
}

void TextMeshRenderer::SetFont(engine::Ref<engine::Font> value) {
  if (m_FontData.m_Font == value) return;
  // Untracking comes before the swap and tracking after it, so font() gives the old font during
  // removal and the new one during adding.
  FontUpdateTracker::UntrackText(this);
  m_FontData.m_Font = std::move(value);
  if (isActiveAndEnabled()) FontUpdateTracker::TrackText(this);
  SetAllDirty();
}

// V is deduced from the member pointer and from the value, so both must have the same type. An
// equal value returns early and costs no new layout.
template <class V>
void TextMeshRenderer::SetFontField(V FontData::*field, V value) {
  if (m_FontData.*field == value) return;
  m_FontData.*field = value;
  SetVerticesDirty();
}

void TextMeshRenderer::SetFontSize(int value) { SetFontField(&FontData::m_FontSize, value); }
void TextMeshRenderer::SetFontStyle(engine::FontStyle value) { SetFontField(&FontData::m_FontStyle, value); }
void TextMeshRenderer::SetSupportRichText(bool value) { SetFontField(&FontData::m_RichText, value); }
void TextMeshRenderer::SetResizeTextForBestFit(bool value) { SetFontField(&FontData::m_BestFit, value); }
void TextMeshRenderer::SetResizeTextMinSize(int value) { SetFontField(&FontData::m_MinSize, value); }
void TextMeshRenderer::SetResizeTextMaxSize(int value) { SetFontField(&FontData::m_MaxSize, value); }
void TextMeshRenderer::SetAlignment(engine::TextAnchor value) { SetFontField(&FontData::m_Alignment, value); }
void TextMeshRenderer::SetAlignByGeometry(bool value) { SetFontField(&FontData::m_AlignByGeometry, value); }
void TextMeshRenderer::SetHorizontalOverflow(engine::HorizontalWrapMode value) {
  SetFontField(&FontData::m_HorizontalOverflow, value);
}
void TextMeshRenderer::SetVerticalOverflow(engine::VerticalWrapMode value) {
  SetFontField(&FontData::m_VerticalOverflow, value);
}
void TextMeshRenderer::SetLineSpacing(float value) { SetFontField(&FontData::m_LineSpacing, value); }

engine::Ref<engine::Material> TextMeshRenderer::defaultTextMaterial() {
  return engine::UIRuntime::Current().defaultCanvasMaterial();
}

engine::Ref<engine::Material> TextMeshRenderer::defaultMaterial() const { return defaultTextMaterial(); }

engine::Ref<engine::Texture> TextMeshRenderer::mainTexture() const {
  if (const engine::Font* f = m_FontData.m_Font.Get()) {
    if (engine::Ref<engine::Texture> texture = f->mainTexture()) return texture;
  }
  if (const engine::Material* custom = m_Material.Get()) return custom->mainTexture();
  return {};
}

float TextMeshRenderer::pixelsPerUnit() const {
  const engine::Font* f = m_FontData.m_Font.Get();
  // A dynamic font is rasterised at the requested size, so only the node's modifier scales it; a
  // bitmap font has one baked size and is scaled by the ratio below.
  if (f == nullptr || f->dynamic()) {
    const IPixelsPerUnitModifier* modifier = node() != nullptr ? node()->GetComponent<IPixelsPerUnitModifier>() : nullptr;
    return modifier != nullptr ? modifier->pixelsPerUnit() : 1.0f;
  }
  // Sizes below 1 fall back to 1, which keeps the division, and the reciprocal taken in
  // OnPopulateMesh, finite.
  if (f->fontSize() < 1 || m_FontData.m_FontSize < 1) return 1.0f;
  return static_cast<float>(f->fontSize()) / static_cast<float>(m_FontData.m_FontSize);
}

engine::TextGenerator& TextMeshRenderer::cachedTextGenerator() {
  if (!m_TextCache) {
    // The text length at the first call only sets the starting capacity; the same generator is
    // kept for later texts.
    m_TextCache = std::make_unique<engine::TextGenerator>(
        m_Text.empty() ? engine::TextGenerator::kDefaultCapacity : static_cast<int>(m_Text.size()));
  }
  return *m_TextCache;
}

// A second generator, so that measuring a text does not replace the cached layout that is drawn.
engine::TextGenerator& TextMeshRenderer::cachedTextGeneratorForLayout() {
  if (!m_TextCacheForLayout) m_TextCacheForLayout = std::make_unique<engine::TextGenerator>();
  return *m_TextCacheForLayout;
}

engine::RectTransform* TextMeshRenderer::rectTransform() {
  if (!m_RectTransform && node() != nullptr) {
    m_RectTransform = engine::Ref<engine::RectTransform>(node()->GetComponent<engine::RectTransform>());
  }
  return m_RectTransform.Get();
}

void TextMeshRenderer::FontTextureChanged() {
  // Set while OnPopulateMesh runs: laying out can itself make the font rebuild its texture, and
  // marking this text then would ask for another rebuild each time.
  if (m_DisableFontTextureRebuiltCallback) return;
  // The cached layout goes even when the text is disabled, since its texture coordinates belong to
  // the old texture; only an enabled text is marked for a rebuild.
  cachedTextGenerator().Invalidate();
  if (isActiveAndEnabled()) SetAllDirty();
}

engine::TextGenerationSettings TextMeshRenderer::GetGenerationSettings(engine::Vector2 extents) {
  engine::TextGenerationSettings settings;
  const float k = pixelsPerUnit();
  // A bitmap font of 32 shown at 16 gives k = 2, so a rectangle of 100 x 50 is laid out in 200 x
  // 100 and OnPopulateMesh halves the positions.
  settings.generationExtents = extents * k;
  const engine::Font* f = m_FontData.m_Font.Get();
  // Sizes are passed for dynamic fonts only; for others these three fields keep the defaults of
  // the settings type.
  if (f != nullptr && f->dynamic()) {
    settings.fontSize = m_FontData.m_FontSize;
    settings.resizeTextMinSize = m_FontData.m_MinSize;
    settings.resizeTextMaxSize = m_FontData.m_MaxSize;
  }
  settings.textAnchor = m_FontData.m_Alignment;
  settings.alignByGeometry = m_FontData.m_AlignByGeometry;
  settings.scaleFactor = 1;
  settings.color = m_Color;
  settings.font = m_FontData.m_Font;
  const engine::RectTransform* rect = rectTransform();
  settings.pivot = rect != nullptr ? rect->pivot() : engine::Vector2(0.5f, 0.5f);
  settings.richText = m_FontData.m_RichText;
  settings.lineSpacing = m_FontData.m_LineSpacing;
  settings.fontStyle = m_FontData.m_FontStyle;
  settings.resizeTextForBestFit = m_FontData.m_BestFit;
  settings.updateBounds = false;
  settings.horizontalOverflow = m_FontData.m_HorizontalOverflow;
  settings.verticalOverflow = m_FontData.m_VerticalOverflow;
  settings.generateOutOfBounds = false;
  return settings;
}

// Anchors count row by row from the top left, three to a row. Anchor 5 is column 2, row 1, which
// gives (1, 0.5).
engine::Vector2 TextMeshRenderer::GetTextAnchorPivot(engine::TextAnchor anchor) {
  const int a = static_cast<int>(anchor);
  if (a < 0 || a > 8) return engine::Vector2(0, 0);
  return engine::Vector2(static_cast<float>(a % 3) * 0.5f, 1.0f - static_cast<float>(a / 3) * 0.5f);
}

void TextMeshRenderer::OnRectTransformDimensionsChange() {
  if (isActiveAndEnabled()) SetVerticesDirty();
}

void TextMeshRenderer::OnEnable() {
  AdvancedRenderer::OnEnable();
  // A disabled text is not tracked and can miss a font texture rebuild, so a layout cached before
  // is not reused.
  cachedTextGenerator().Invalidate();
  FontUpdateTracker::TrackText(this);
}

void TextMeshRenderer::OnDisable() {
  FontUpdateTracker::UntrackText(this);
  AdvancedRenderer::OnDisable();
}

void TextMeshRenderer::OnDestroy() {
  // Runs even if OnDisable has already untracked this text, so UntrackText has to accept a text
  // that is not tracked, as it does when SetFont is called on a disabled one.
  FontUpdateTracker::UntrackText(this);
  AdvancedRenderer::OnDestroy();
}

void TextMeshRenderer::UpdateGeometry() {
  if (m_FontData.m_Font) AdvancedRenderer::UpdateGeometry();
}

void TextMeshRenderer::OnPopulateMesh(engine::VertexHelper& vh) {
  if (!m_FontData.m_Font) return;
  // A texture rebuilt by this very layout does not re-mark this text.
  struct Populating {
    bool& flag;
    explicit Populating(bool& f) : flag(f) { flag = true; }
    // The destructor clears the flag on every way out, an exception from the layout included; a
    // flag left set would make the text ignore later texture rebuilds.
    ~Populating() { flag = false; }
  } populating(m_DisableFontTextureRebuiltCallback);
  const engine::RectTransform* rect = rectTransform();
  const engine::Vector2 size = rect != nullptr ? rect->rect().size() : engine::Vector2(0, 0);
  const engine::TextGenerationSettings settings = GetGenerationSettings(size);
  engine::TextGenerator& generator = cachedTextGenerator();
  generator.Populate(m_Text, settings, this);
  const std::vector<engine::UIVertex>& verts = generator.verts();
  // The generator's last four vertices are left out. With 12 vertices two quads are drawn; with 4
  // or fewer the loop does not run and the mesh ends up empty.
  const int count = generator.vertexCount() - 4;
  const float unitsPerPixel = 1.0f / pixelsPerUnit();
  vh.Clear();
  for (int i = 0; i < count; ++i) {
    // Slots run 0 to 3 and a quad is added on the fourth, so an incomplete group at the end adds
    // nothing.
    const int slot = i & 3;
    m_TempVerts[slot] = verts[static_cast<std::size_t>(i)];
    m_TempVerts[slot].position = m_TempVerts[slot].position * unitsPerPixel;
    if (slot == 3) vh.AddUIVertexQuad(m_TempVerts);
  }
}

void TextMeshRenderer::UpdateMaterialPropertyBlock(engine::MaterialPropertyBlock& block) {
  static const int textureSampleAdd = engine::Shader::PropertyToID("_TextureSampleAdd");
  // UI shaders add this vector to the texture sample. A font texture holding only alpha samples as
  // (0, 0, 0, 0.7), which becomes (1, 1, 1, 0.7), so the glyph takes the vertex colour and keeps
  // its own alpha.
  block.SetVector(textureSampleAdd, engine::Vector4(1, 1, 1, 0));
}

}  // namespace vg::worldrender
