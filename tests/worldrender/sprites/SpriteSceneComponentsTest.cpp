// The sprite overlay's property block (textures, UV rectangles, automatic tiling, what stays
// when it is disabled), the sprite position anchors, the ratio fitter and the static batching
// request.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "worldrender/sprites/MeshRadioFitter.h"
#include "worldrender/sprites/SetStaticBatching.h"
#include "worldrender/sprites/SpriteOverlay.h"
#include "worldrender/sprites/SpritePositionAnchor.h"

namespace vg::worldrender {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector3;
using engine::Vector4;

// Builds small scenes of sprite nodes, sets a component's inputs and reads back what it wrote: the
// renderer's property block, the node's local pose, the log or the render world's batching
// requests. MakeNode hands out raw pointers whose Refs stay in the fixture, and MakeSprite cuts a
// named pixel rectangle out of a texture. The overlay and the anchor are driven by direct calls,
// while the ratio fitter and the batching request need frames to run before their result can be
// read. Vectors are compared per component within a small tolerance.
class SpriteSceneComponentsTest : public test::EngineTest {
 protected:
  // The pivot is the centre and 100 pixels make one unit. The name is more than a label: the
  // anchor test looks its records up by it.
  Ref<engine::Sprite> MakeSprite(const Ref<engine::Texture2D>& texture, engine::Rect rect, const char* name) {
    Ref<engine::Sprite> sprite = engine::Sprite::Create(texture, rect, {0.5f, 0.5f}, 100.0f);
    sprite->SetName(name);
    return sprite;
  }
  Scenode* MakeNode(const char* name) {
    nodes.push_back(Scenode::Create(name));
    return nodes.back().Get();
  }
  static void ExpectVector(const Vector4& actual, const Vector4& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
  }
  // Looser than ExpectVector (1e-5 against 1e-6), yet far tighter than the 0.03 anchor offset, so
  // an offset left in a restored position would still fail.
  static void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
  }

  std::vector<Ref<Scenode>> nodes;
};

TEST_F(SpriteSceneComponentsTest, TheOverlayKeepsItsPixelProportionsOnTheMainSprite) {
  const Ref<engine::Texture2D> mainTexture = engine::Texture2D::Create(400, 200);
  const Ref<engine::Texture2D> overlayTexture = engine::Texture2D::Create(100, 100);
  Scenode* castle = MakeNode("Castle");
  auto* renderer = castle->AddComponent<engine::SpriteRenderer>();
  // In the 400 x 200 texture this rectangle gives the UV rectangle 100/400, 50/200, 200/400,
  // 100/200, which is (0.25, 0.25, 0.5, 0.5).
  renderer->SetSprite(MakeSprite(mainTexture, {100, 50, 200, 100}, "main"));
  // Someone else's value survives the overlay's writes.
  engine::MaterialPropertyBlock other;
  other.SetFloat(engine::Shader::PropertyToID("_Glow"), 2);
  renderer->SetPropertyBlock(other);
  auto* overlay = castle->AddComponent<SpriteOverlay>();
  EXPECT_EQ(overlay->spriteRenderer.Get(), renderer) << "found on its node";
  // In the 100 x 100 texture the rectangle starts at half the width and covers half of each axis,
  // so its UV rectangle is (0.5, 0, 0.5, 0.5).
  overlay->SetOverlaySprite(MakeSprite(overlayTexture, {50, 0, 50, 50}, "flag"));

  // Bound once and read again after each later setter, so the checks below rely on it following
  // the renderer's current block.
  const engine::MaterialPropertyBlock& block = renderer->propertyBlock();
  EXPECT_EQ(block.GetTexture(SpriteOverlay::MainTexID()), Ref<engine::Texture>(mainTexture));
  EXPECT_EQ(block.GetTexture(SpriteOverlay::OverlayTexID()), Ref<engine::Texture>(overlayTexture));
  ExpectVector(block.GetVector(SpriteOverlay::MainUVRectID()), {0.25f, 0.25f, 0.5f, 0.5f}, "main rect");
  ExpectVector(block.GetVector(SpriteOverlay::OverlayUVRectID()), {0.5f, 0, 0.5f, 0.5f}, "overlay rect");
  // The main sprite is 200 x 100 pixels and the overlay 50 x 50, so the overlay repeats 200/50 = 4
  // times across and 100/50 = 2 times up.
  ExpectVector(block.GetVector(SpriteOverlay::OverlayTilingOffsetID()), {4, 2, 0, 0}, "automatic tiling");
  EXPECT_FLOAT_EQ(overlay->overlayTilingX_Auto, 4);
  EXPECT_FLOAT_EQ(overlay->overlayTilingY_Auto, 2);
  EXPECT_EQ(block.GetColor(SpriteOverlay::ColorID()), engine::Color::white);
  EXPECT_EQ(block.GetFloat(engine::Shader::PropertyToID("_Glow")), 2.0f);

  // The offsets stay the setting's; the tiling Y setting is unused in automatic mode.
  overlay->SetOverlayTillingOffset({2, 9, 0.25f, 0.5f});
  // The X setting 2 multiplies both automatic factors: 2 x 4 = 8 and 2 x 2 = 4. The 9 appears
  // nowhere in the result.
  ExpectVector(block.GetVector(SpriteOverlay::OverlayTilingOffsetID()), {8, 4, 0.25f, 0.5f}, "scaled tiling");
  overlay->SetAutoAspectTiling(false);
  // With automatic tiling off, the four settings reach the block unchanged, the 9 included.
  ExpectVector(block.GetVector(SpriteOverlay::OverlayTilingOffsetID()), {2, 9, 0.25f, 0.5f}, "manual tiling");

  // Disabled: the last values stay and setters apply nothing until it is enabled again.
  overlay->SetEnabled(false);
  overlay->SetColor({1, 0, 0, 1});
  EXPECT_EQ(block.GetColor(SpriteOverlay::ColorID()), engine::Color::white);
  // Enabling applies the colour stored while the overlay was disabled; no setter is called again.
  overlay->SetEnabled(true);
  EXPECT_EQ(block.GetColor(SpriteOverlay::ColorID()), engine::Color(1, 0, 0, 1));
}

TEST_F(SpriteSceneComponentsTest, TheOverlayDoesNothingWithoutAMainSprite) {
  Scenode* node = MakeNode("Empty");
  auto* renderer = node->AddComponent<engine::SpriteRenderer>();
  auto* overlay = node->AddComponent<SpriteOverlay>();
  overlay->SetOverlaySprite(MakeSprite(engine::Texture2D::Create(8, 8), {0, 0, 8, 8}, "flag"));
  // The missing main sprite stops the write altogether, so the renderer does not even get an empty
  // block.
  EXPECT_FALSE(renderer->HasPropertyBlock());
  Scenode* bare = MakeNode("Bare");
  bare->AddComponent<SpriteOverlay>()->Refresh();  // no renderer at all
}

TEST_F(SpriteSceneComponentsTest, AnchorsRecordPerSpriteAndRestoreThePose) {
  const Ref<engine::Texture2D> texture = engine::Texture2D::Create(64, 64);
  Scenode* unit = MakeNode("Unit");
  auto* renderer = unit->AddComponent<engine::SpriteRenderer>();
  auto* anchor = unit->AddComponent<SpritePositionAnchor>();
  renderer->SetSprite(MakeSprite(texture, {0, 0, 32, 32}, "idle"));
  unit->SetLocalPosition({1, 2, 3});
  unit->SetLocalEulerAngles({0, 90, 0});
  unit->SetLocalScale({2, 2, 2});
  anchor->RecordCurrentState();
  ASSERT_EQ(anchor->anchorItems.size(), 1u);
  // Recording adds 0.03 to X and Z and leaves Y alone: (1, 2, 3) is stored as (1.03, 2, 3.03).
  ExpectNear(anchor->anchorItems[0].transformData.position, {1.03f, 2, 3.03f}, "stored with the offset");

  // A different sprite name makes a second record; the "idle" one stays as it was.
  renderer->SetSprite(MakeSprite(texture, {32, 0, 32, 32}, "attack"));
  unit->SetLocalPosition({5, 5, 5});
  anchor->RecordCurrentState();
  unit->SetLocalPosition({6, 6, 6});
  anchor->RecordCurrentState();  // the same sprite again: replaced
  ASSERT_EQ(anchor->anchorItems.size(), 2u);
  ExpectNear(anchor->anchorItems[1].transformData.position, {6.03f, 6, 6.03f}, "newer values");

  // Scale and rotation are moved off the recorded values, so the checks after the restore cannot
  // pass by leftover state.
  unit->SetLocalScale({1, 1, 1});
  unit->SetLocalEulerAngles({0, 0, 0});
  // The renderer still shows "attack" here, so the record is chosen by the name passed in and not
  // by the current sprite. The 0.03 offset is taken off again on the way back.
  anchor->SetPositionBySpritePath("idle");
  ExpectNear(unit->localPosition(), {1, 2, 3}, "restored position");
  ExpectNear(unit->localEulerAngles(), {0, 90, 0}, "restored rotation");
  ExpectNear(unit->localScale(), {2, 2, 2}, "restored scale");
  anchor->SetPositionBySpritePath("Idle");  // names match exactly
  ExpectNear(unit->localPosition(), {1, 2, 3}, "unknown name");

  // Without a sprite there is no name to record under: the list keeps its two items and a message
  // with the node's name is logged.
  renderer->SetSprite(nullptr);
  anchor->RecordCurrentState();
  EXPECT_EQ(anchor->anchorItems.size(), 2u);
  EXPECT_TRUE(logs->Contains("[SpritePositionAnchor] Unit has no SpriteRenderer with a sprite"));
  anchor->ClearData();
  EXPECT_TRUE(anchor->anchorItems.empty());
}

TEST_F(SpriteSceneComponentsTest, TheRatioFitterEnlargesOnlyOnWiderScreens) {
  // The factor multiplies all three axes. 1920 / 1152 is about 1.667; a width of 1080 would give
  // 0.9375 by the same division, but the scale is expected to stay as it was and not shrink.
  struct Case {
    int width, height;
    float factor;
  } cases[] = {{1920, 1080, 1920.0f / 1152.0f}, {1080, 2400, 1}, {1152, 1920, 1}};
  for (const Case& c : cases) {
    // The resolution has to be in place before the step in which the new component scales its
    // node.
    engine::Screen::SetResolution(c.width, c.height);
    // Each case uses a fresh node, so an enlargement from the case before cannot multiply into
    // this one.
    Scenode* node = MakeNode("Sea");
    node->SetLocalScale({2, 1, 3});
    node->AddComponent<MeshRadioFitter>();
    Step();
    ExpectNear(node->localScale(), Vector3(2, 1, 3) * c.factor, "scale");
  }
  EXPECT_NEAR(1920.0f / 1152.0f, 1.6667f, 1e-4f);
}

TEST_F(SpriteSceneComponentsTest, StaticBatchingIsRequestedOnceAtStart) {
  Scenode* root = MakeNode("Props");
  root->AddComponent<SetStaticBatching>();
  // Several frames are run so that a request repeated each frame would show up as more than one
  // entry.
  Frames(3);
  const auto& requests = engine::RenderWorld::Current().staticBatchingRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Get(), root);
}

}  // namespace
}  // namespace vg::worldrender
