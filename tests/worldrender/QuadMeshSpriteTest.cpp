// The instanced quad sprite in both modes: the scale its sprite gives, the texture region and
// fill values it sends through the drawer's property block (and what it leaves there), the
// mode fixed at creation, and the shared quad and fallback material counted per object.

#include "worldrender/renderers/QuadMeshSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::worldrender {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector3;
using engine::Vector4;
using Fill = QuadMeshSprite::FillDirection;

// Drives QuadMeshSprite through its two ways of drawing, a mesh renderer with a property block or
// a plain sprite renderer, and reads the outcome from the node's scale, the block or the renderer.
// The mode is settled when the component awakes, so the device's instancing flag and the
// component's own fields have to be set before the node becomes active. The shared quad and
// fallback material are static and counted over all live objects, so the counting tests depend on
// which nodes exist at that moment. Destroyed nodes are followed by a Step before counts or
// lifetimes are read.
class QuadMeshSpriteTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // With a side of 256 the regions used here are exact binary fractions: 64 / 256 = 0.25 and 128
    // / 256 = 0.5.
    atlas = engine::Texture2D::Create(256, 256);
  }
  // A sprite of w x h pixels at (x, y) of the 256 x 256 atlas, 100 pixels per unit.
  Ref<engine::Sprite> MakeSprite(float x, float y, float w, float h) {
    // At 100 pixels per unit a sprite of 128 x 64 pixels has a natural size of 1.28 x 0.64, which
    // is the scale the instanced mode is expected to give.
    return engine::Sprite::Create(atlas, engine::Rect(x, y, w, h), {0.5f, 0.5f}, 100.0f);
  }
  // A quad sprite created with the sprite already set and, optionally, asking for a sprite
  // renderer (both read when the component awakes, as from a scene template).
  QuadMeshSprite* MakeQuad(Ref<engine::Sprite> sprite, bool forceSpriteRenderer = false) {
    nodes.push_back(Scenode::Create("Unit"));
    Scenode& node = *nodes.back();
    // On an active node AddComponent would awake the component at once, before its sprite and its
    // request for a sprite renderer are filled in, and the mode would be chosen without them.
    node.SetActive(false);
    auto* quad = node.AddComponent<QuadMeshSprite>();
    quad->_sprite = std::move(sprite);
    quad->ForceSpriteRenderer = forceSpriteRenderer;
    // The component awakes here, picks its mode and sends its first values, so callers can check
    // the result without a Step.
    node.SetActive(true);
    return quad;
  }
  // Only for instanced objects: in the fallback mode meshRenderer() is null.
  static const engine::MaterialPropertyBlock& Block(const QuadMeshSprite& quad) {
    return quad.meshRenderer()->propertyBlock();
  }
  static void ExpectVector(const Vector4& actual, const Vector4& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
  }

  Ref<engine::Texture2D> atlas;
  std::vector<Ref<Scenode>> nodes;
};

// The instanced quad takes its size from the node's scale, so the sprite's 1.28 x 0.64 lands
// there. The fallback's scale carries only the size factors, here 1 and 1, with z at 0. Exactly
// one of the two renderers exists in each case.
TEST_F(QuadMeshSpriteTest, TheSpriteScalesTheQuadInstancedAndTheFactorsScaleTheFallback) {
  struct Case {
    const char* name;
    bool instancing;
    bool force;
    bool instanced;
    Vector3 scale;
  } cases[] = {
      {"instancing device", true, false, true, {1.28f, 0.64f, 1}},
      {"no instancing", false, false, false, {1, 1, 0}},
      {"sprite renderer asked for", true, true, false, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    // Set before MakeQuad, because the flag is read while the component awakes.
    engine::GraphicsDevice::Current().supportsInstancing = c.instancing;
    QuadMeshSprite* quad = MakeQuad(MakeSprite(0, 0, 128, 64), c.force);
    EXPECT_EQ(quad->isInstanced(), c.instanced) << c.name;
    const Vector3 scale = quad->node()->localScale();
    EXPECT_NEAR(scale.x, c.scale.x, 1e-6f) << c.name;
    EXPECT_NEAR(scale.y, c.scale.y, 1e-6f) << c.name;
    EXPECT_EQ(scale.z, c.scale.z) << c.name;
    EXPECT_EQ(quad->meshRenderer() != nullptr, c.instanced) << c.name;
    EXPECT_EQ(quad->spriteRenderer() != nullptr, !c.instanced) << c.name;
  }
  // The size factors multiply the natural size; a change below the threshold is ignored.
  engine::GraphicsDevice::Current().supportsInstancing = true;
  QuadMeshSprite* quad = MakeQuad(MakeSprite(0, 0, 128, 64));
  // 1.28 * 2 = 2.56 and 0.64 * 0.5 = 0.32.
  quad->SetSpriteSize({2, 0.5f});
  EXPECT_NEAR(quad->node()->localScale().x, 2.56f, 1e-6f);
  EXPECT_NEAR(quad->node()->localScale().y, 0.32f, 1e-6f);
  // A scale the component would never produce here serves as a marker: if the next call applied
  // the size again, x would return to about 2.56. The change is about 1e-6, whose square, 1e-12,
  // lies below the threshold.
  quad->node()->SetLocalScale({7, 7, 7});
  quad->SetSpriteSize({2.000001f, 0.5f});
  EXPECT_EQ(quad->node()->localScale().x, 7.0f) << "a squared change below 1e-10 stores nothing";
}

// Both inputs to the choice are turned against instancing after the component awoke. The new
// sprite still sets the scale to 32 / 100 = 0.32, which is the instanced behaviour; the fallback
// would not take the sprite's size into the scale.
TEST_F(QuadMeshSpriteTest, TheModeIsKeptWhenInstancingOrTheRequestChangesLater) {
  QuadMeshSprite* quad = MakeQuad(MakeSprite(0, 0, 64, 64));
  engine::GraphicsDevice::Current().supportsInstancing = false;
  quad->ForceSpriteRenderer = true;
  quad->SetSprite(MakeSprite(0, 0, 32, 32));
  EXPECT_TRUE(quad->isInstanced());
  EXPECT_EQ(quad->node()->GetComponent<engine::SpriteRenderer>(), nullptr);
  EXPECT_NEAR(quad->node()->localScale().x, 0.32f, 1e-6f);
}

// The region is sent as offset x, offset y, width and height in texture fractions. A flip moves
// the offset to the far edge and negates the size: for x, 0.25 + 0.25 = 0.5 with width -0.25, so
// sampling runs from 0.5 back to 0.25.
TEST_F(QuadMeshSpriteTest, TheRegionFlipsAndValuesSetByOthersSurvive) {
  QuadMeshSprite* quad = MakeQuad(MakeSprite(64, 128, 64, 64));
  const engine::MeshRenderer& renderer = *quad->meshRenderer();
  EXPECT_EQ(renderer.shadowCastingMode(), engine::ShadowCastingMode::Off);
  EXPECT_FALSE(renderer.receiveShadows());
  EXPECT_EQ(renderer.lightProbeUsage(), engine::LightProbeUsage::Off);
  EXPECT_EQ(renderer.reflectionProbeUsage(), engine::ReflectionProbeUsage::Off);
  EXPECT_FALSE(renderer.allowOcclusionWhenDynamic());
  ExpectVector(Block(*quad).GetVector(QuadMeshSprite::UVOffsetID()), {0.25f, 0.5f, 0.25f, 0.25f}, "region");

  // Someone else's value in the drawer's block stays through our writes.
  engine::MaterialPropertyBlock other;
  // The block is read first and then written back with one more value, so that what the component
  // already sent is carried along.
  quad->meshRenderer()->GetPropertyBlock(other);
  other.SetFloat(engine::Shader::PropertyToID("_Glow"), 3);
  quad->meshRenderer()->SetPropertyBlock(other);

  struct Case {
    bool flipX, flipY;
    Vector4 region;
  } cases[] = {
      {true, false, {0.5f, 0.5f, -0.25f, 0.25f}},
      {true, true, {0.5f, 0.75f, -0.25f, -0.25f}},
      {false, true, {0.25f, 0.75f, 0.25f, -0.25f}},
      {false, false, {0.25f, 0.5f, 0.25f, 0.25f}},
  };
  // Each case changes just one flag from the case before, so every region write is caused by a
  // single setter. The last case leaves both flips off, which the check without a sprite needs for
  // its plain (0, 0, 1, 1).
  for (const Case& c : cases) {
    quad->SetFlipX(c.flipX);
    quad->SetFlipY(c.flipY);
    ExpectVector(Block(*quad).GetVector(QuadMeshSprite::UVOffsetID()), c.region, "flipped region");
  }
  EXPECT_EQ(Block(*quad).GetFloat(engine::Shader::PropertyToID("_Glow")), 3.0f);

  // Without a sprite the region falls back to the whole texture, while the scale keeps the 0.64 of
  // the last sprite.
  quad->SetSprite(nullptr);
  ExpectVector(Block(*quad).GetVector(QuadMeshSprite::UVOffsetID()), {0, 0, 1, 1}, "no sprite");
  EXPECT_NEAR(quad->node()->localScale().x, 0.64f, 1e-6f) << "no sprite leaves the size";
}

TEST_F(QuadMeshSpriteTest, FillValuesAreWrittenOnlyWithADirectionAndColoursOnlyWhenChanged) {
  QuadMeshSprite* quad = MakeQuad(MakeSprite(0, 0, 64, 64));
  const int fillAmount = QuadMeshSprite::FillAmountID();
  const int fillDirection = QuadMeshSprite::FillDirectionID();
  EXPECT_EQ(Block(*quad).GetColor(QuadMeshSprite::ColorID()), engine::Color::white) << "the first update writes it";
  // The amount is stored even though nothing is sent. Choosing a direction below then writes both
  // values, and the 0.25 set here appears in the block.
  quad->SetFillAmount(0.25f);
  EXPECT_FALSE(Block(*quad).HasProperty(fillAmount)) << "direction None writes no fill";
  EXPECT_FALSE(Block(*quad).HasProperty(fillDirection));

  quad->SetFillDirection(Fill::Radial360);
  EXPECT_EQ(Block(*quad).GetFloat(fillAmount), 0.25f);
  // The direction travels as a float holding the enumerator's number, so reordering the enum would
  // change what the shader receives.
  EXPECT_EQ(Block(*quad).GetFloat(fillDirection), 4.0f);

  // The amount is limited to 1 before it is stored and sent.
  quad->SetFillAmount(2);
  EXPECT_EQ(quad->fillAmount(), 1.0f);
  EXPECT_EQ(Block(*quad).GetFloat(fillAmount), 1.0f);
  // Nearly equal values change nothing: the block keeps what another writer put there.
  engine::MaterialPropertyBlock other;
  quad->meshRenderer()->GetPropertyBlock(other);
  // Puts 0.5 in the block behind the component's back. Any write by the component would restore 1,
  // so finding 0.5 afterwards proves that the nearly equal amount was dropped.
  other.SetFloat(fillAmount, 0.5f);
  quad->meshRenderer()->SetPropertyBlock(other);
  quad->SetFillAmount(0.9999999f);
  EXPECT_EQ(quad->fillAmount(), 1.0f);
  EXPECT_EQ(Block(*quad).GetFloat(fillAmount), 0.5f);

  struct Case {
    // Each colour differs from the one before it, so each must be sent. Text that cannot be read
    // gives white instead of keeping the red of the first case, and the last two digits of the
    // eight-digit form are alpha: hexadecimal 80 is 128, or 128 / 255.
    const char* text;
    engine::Color color;
  } cases[] = {
      {"#f00", {1, 0, 0, 1}}, {"nope", engine::Color::white}, {"#ff000080", {1, 0, 0, 128.0f / 255.0f}},
      {"blue", {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    quad->SetHexColor(c.text);
    const engine::Color sent = Block(*quad).GetColor(QuadMeshSprite::ColorID());
    EXPECT_NEAR(sent.r, c.color.r, 1e-6f) << c.text;
    EXPECT_NEAR(sent.b, c.color.b, 1e-6f) << c.text;
    EXPECT_NEAR(sent.a, c.color.a, 1e-6f) << c.text;
  }
}

TEST_F(QuadMeshSpriteTest, TheFallbackRendererTakesColourFlipsSpriteAndSorting) {
  // The layer has to exist before it can be selected by name below.
  engine::SortingLayer::Add("Units");
  QuadMeshSprite* quad = MakeQuad(MakeSprite(0, 0, 64, 64), true);
  // The reference is taken once and read after all the setters, so the test also needs the
  // component to update this renderer in place and not swap it for another.
  const engine::SpriteRenderer& renderer = *quad->spriteRenderer();
  EXPECT_EQ(renderer.sharedMaterial(), QuadMeshSprite::sharedFallbackMaterial());
  EXPECT_EQ(renderer.sharedMaterial()->shader()->GetName(), "Sprites/Default");
  quad->SetSpriteColor({0, 1, 0, 1});
  quad->SetFlipY(true);
  // A fill direction makes the instanced mode write to its block. It is set here so that the last
  // check covers a call that could have created one.
  quad->SetFillDirection(Fill::LeftToRight);
  quad->SetSortingLayer("Units");
  quad->SetOrderInLayer(7);
  EXPECT_EQ(renderer.color(), engine::Color(0, 1, 0, 1));
  EXPECT_TRUE(renderer.flipY());
  EXPECT_FALSE(renderer.flipX());
  EXPECT_EQ(renderer.sortingLayerName(), "Units");
  EXPECT_EQ(renderer.sortingOrder(), 7);
  const Ref<engine::Sprite> other = MakeSprite(0, 0, 32, 32);
  quad->SetSprite(other);
  EXPECT_EQ(renderer.sprite(), other);
  EXPECT_FALSE(renderer.HasPropertyBlock()) << "the fallback sends nothing through a block";
}

// The node is active, so the component awakes inside AddComponent and the checks follow without a
// Step. The old mesh renderer and filter must therefore be gone immediately, not at the end of the
// frame.
TEST_F(QuadMeshSpriteTest, AnExistingDrawerIsReplacedInFallbackAndKeptInstanced) {
  engine::GraphicsDevice::Current().supportsInstancing = false;
  Ref<Scenode> node = Scenode::Create("Old");
  node->AddComponent<engine::MeshFilter>();
  node->AddComponent<engine::MeshRenderer>();
  auto* quad = node->AddComponent<QuadMeshSprite>();
  EXPECT_EQ(node->GetComponent<engine::MeshRenderer>(), nullptr) << "destroyed at once";
  EXPECT_EQ(node->GetComponent<engine::MeshFilter>(), nullptr);
  EXPECT_NE(quad->spriteRenderer(), nullptr);

  // The flag is turned back on before the second node is built, since its component reads it on
  // being added.
  engine::GraphicsDevice::Current().supportsInstancing = true;
  Ref<Scenode> kept = Scenode::Create("Kept");
  auto* renderer = kept->AddComponent<engine::MeshRenderer>();
  auto* instanced = kept->AddComponent<QuadMeshSprite>();
  EXPECT_EQ(instanced->meshRenderer(), renderer);
  // This node was given only a renderer, so the component has to supply the mesh filter itself and
  // point it at the shared quad.
  EXPECT_EQ(instanced->meshFilter()->sharedMesh(), QuadMeshSprite::sharedQuadMesh());
}

// Twenty instanced objects count towards the quad and one fallback object towards the material,
// each on its own counter. Destroying them in stages shows that each resource goes with its last
// user and not before.
TEST_F(QuadMeshSpriteTest, TheSharedQuadAndFallbackMaterialLiveWhileObjectsHoldThem) {
  nodes.push_back(Scenode::Create("Camera"));
  // The quads stay at the origin, so the camera is moved back for them to be in view when the
  // visible renderers are listed.
  nodes.back()->SetPosition({0, 0, -10});
  nodes.back()->AddComponent<engine::Camera>();
  Ref<engine::Material> template_ = engine::Material::Create(engine::Shader::Register("VG/QuadSprite"));
  std::vector<QuadMeshSprite*> instanced;
  for (int i = 0; i < 20; ++i) {
    instanced.push_back(MakeQuad(MakeSprite(0, 0, 64, 64)));
    instanced.back()->meshRenderer()->SetSharedMaterial(template_);
  }
  QuadMeshSprite* fallback = MakeQuad(MakeSprite(0, 0, 64, 64), true);
  // Holding these Refs does not keep the mesh or material alive: IsAlive turns false below while
  // both variables still exist. That makes them usable as observers of the release.
  const Ref<engine::Mesh> quadMesh = QuadMeshSprite::sharedQuadMesh();
  const Ref<engine::Material> material = QuadMeshSprite::sharedFallbackMaterial();
  EXPECT_EQ(QuadMeshSprite::quadMeshRefCount(), 20);
  EXPECT_EQ(QuadMeshSprite::fallbackMaterialRefCount(), 1);
  ASSERT_TRUE(quadMesh.IsAlive());
  EXPECT_EQ(quadMesh->vertexCount(), 4);
  // Two triangles over four vertices, sharing the edge between 1 and 2.
  EXPECT_EQ(quadMesh->GetTriangles(0), (std::vector<int>{0, 2, 1, 2, 3, 1}));
  for (QuadMeshSprite* quad : instanced) EXPECT_EQ(quad->meshFilter()->sharedMesh(), quadMesh);

  // Every instanced object is drawn with the one quad and the one template material.
  Step();
  auto& world = engine::RenderWorld::Current();
  int drawnQuads = 0;
  for (const auto& drawn : world.VisibleRenderers(*world.cameras().front())) {
    const auto* renderer = dynamic_cast<const engine::MeshRenderer*>(drawn.Get());
    // Filtering on the template material leaves out the fallback object, which draws with a sprite
    // renderer and another material.
    if (renderer != nullptr && renderer->sharedMaterial() == template_) ++drawnQuads;
  }
  EXPECT_EQ(drawnQuads, 20);

  // The only user of the fallback material goes first, which must not touch the quad's count.
  engine::Object::Destroy(fallback->node());
  Step();
  EXPECT_FALSE(material.IsAlive());
  EXPECT_EQ(QuadMeshSprite::fallbackMaterialRefCount(), 0);
  EXPECT_TRUE(quadMesh.IsAlive());
  // Leaves one of the twenty: 20 - 19 = 1, and the mesh must survive on that single user.
  for (int i = 0; i < 19; ++i) engine::Object::Destroy(instanced[static_cast<std::size_t>(i)]->node());
  Step();
  EXPECT_TRUE(quadMesh.IsAlive());
  EXPECT_EQ(QuadMeshSprite::quadMeshRefCount(), 1);
  engine::Object::Destroy(instanced.back()->node());
  Step();
  EXPECT_FALSE(quadMesh.IsAlive());
  // The accessor gives an empty Ref after the release, not one to a dead mesh, so the object made
  // below has to create a new quad.
  EXPECT_FALSE(QuadMeshSprite::sharedQuadMesh());

  // The next object makes them again.
  QuadMeshSprite* again = MakeQuad(MakeSprite(0, 0, 64, 64));
  EXPECT_TRUE(QuadMeshSprite::sharedQuadMesh().IsAlive());
  EXPECT_EQ(again->meshFilter()->sharedMesh(), QuadMeshSprite::sharedQuadMesh());
  EXPECT_EQ(QuadMeshSprite::quadMeshRefCount(), 1);
}

// The second component sits on an inactive node and is destroyed without having awoken, so it
// never took its share of the quad. If its destruction gave one back anyway, the count would drop
// from 1 to 0 and the quad would vanish under the first object.
TEST_F(QuadMeshSpriteTest, AnObjectThatNeverAwokeGivesNothingBack) {
  QuadMeshSprite* held = MakeQuad(MakeSprite(0, 0, 64, 64));
  Ref<Scenode> sleeping = Scenode::Create("Sleeping");
  sleeping->SetActive(false);
  sleeping->AddComponent<QuadMeshSprite>();
  engine::Object::Destroy(sleeping.Get());
  Step();
  EXPECT_EQ(QuadMeshSprite::quadMeshRefCount(), 1);
  EXPECT_EQ(held->meshFilter()->sharedMesh(), QuadMeshSprite::sharedQuadMesh());
}

}  // namespace
}  // namespace vg::worldrender
