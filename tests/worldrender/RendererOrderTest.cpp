// Sorting orders pinned per renderer and pushed by a group, and the two helpers of the engine's
// sprite renderer (shadows while enabled, tiling and offset in the property block).

#include "worldrender/renderers/RendererOrder.h"

#include <gtest/gtest.h>

#include "engine/math/Vector4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "worldrender/renderers/SpriteSTModifier.h"
#include "worldrender/renderers/SpriteShadowController.h"

namespace vg::worldrender {
namespace {

using engine::Ref;
using engine::Scenode;

// Builds small node trees and reads back the state of the engine renderer that shares a node with
// the component under test. Sorting flows from a group through the pinned orders below it to their
// mesh renderers; shadow settings and the tiling vector each pass from one component to a sprite
// renderer. The engine renderer is added before the component that drives it, and later steps
// build on the state left by earlier ones, so statement order matters.
class RendererOrderTest : public test::EngineTest {
 protected:
  // The local handle ends on return, so the reference relies on the parent keeping the new node
  // alive.
  RendererOrder& Pinned(Scenode* parent, int order, int addition) {
    Ref<Scenode> node = Scenode::Create("Part", parent);
    node->AddComponent<engine::MeshRenderer>();
    auto* pinned = node->AddComponent<RendererOrder>();
    pinned->SetSortingOrder(order);
    pinned->SetSortingAddOrder(addition);
    return *pinned;
  }
};

TEST_F(RendererOrderTest, AGroupPushesItsBaseOrderAndEachKeepsItsAddition) {
  Ref<Scenode> root = Scenode::Create("Plate");
  RendererOrder& icon = Pinned(root.Get(), 10, 3);
  RendererOrder& back = Pinned(root.Get(), 10, 0);
  Ref<Scenode> hidden = Scenode::Create("Hidden", root.Get());
  hidden->SetActive(false);
  // Its parent is already inactive, so 10 and 5 are only stored; the sum reaches the mesh renderer
  // once the parent is activated.
  RendererOrder& sleeping = Pinned(hidden.Get(), 10, 5);
  EXPECT_EQ(icon.Renderer()->sortingOrder(), 13);
  EXPECT_EQ(back.Renderer()->sortingOrder(), 10);

  auto* group = root->AddComponent<RendererOrderGroup>();
  ASSERT_EQ(group->childRendererList().size(), 3u) << "inactive ones are listed too, depth first";
  EXPECT_EQ(group->childRendererList()[2].Get(), &sleeping);
  EXPECT_EQ(icon.Renderer()->sortingOrder(), 13) << "enabling the group pushes nothing";

  const int front = engine::SortingLayer::Add("Front");
  group->SetSortingOrder(20);
  group->SetSortingLayerID(front);
  EXPECT_EQ(icon.Renderer()->sortingOrder(), 23);
  EXPECT_EQ(back.Renderer()->sortingOrder(), 20);
  EXPECT_EQ(icon.Renderer()->sortingLayerID(), front);
  EXPECT_EQ(sleeping.SortingOrder(), 20) << "stored while inactive";
  EXPECT_NE(sleeping.Renderer()->sortingOrder(), 25) << "but not applied";
  hidden->SetActive(true);
  EXPECT_EQ(sleeping.Renderer()->sortingOrder(), 25) << "applied on enable";

  // An equal value pushes nothing: a renderer changed by someone else keeps its order.
  icon.Renderer()->SetSortingOrder(99);
  // The group already holds 20; a push here would turn the 99 back into 20 + 3 = 23.
  group->SetSortingOrder(20);
  EXPECT_EQ(icon.Renderer()->sortingOrder(), 99);

  // An inactive group stores without pushing.
  root->SetActive(false);
  group->SetSortingOrder(30);
  EXPECT_EQ(group->SortingOrder(), 30);
  // Not even the stored base order of a child changes: it stays at the 20 pushed earlier.
  EXPECT_EQ(back.SortingOrder(), 20);
}

TEST_F(RendererOrderTest, ShadowsFollowTheControllersEnabledState) {
  Ref<Scenode> node = Scenode::Create("Tree");
  auto* sprite = node->AddComponent<engine::SpriteRenderer>();
  auto* shadows = node->AddComponent<SpriteShadowController>();
  EXPECT_EQ(sprite->shadowCastingMode(), engine::ShadowCastingMode::On);
  EXPECT_TRUE(sprite->receiveShadows());
  shadows->SetShadowCastingMode(engine::ShadowCastingMode::TwoSided);
  EXPECT_EQ(sprite->shadowCastingMode(), engine::ShadowCastingMode::TwoSided);
  shadows->SetEnabled(false);
  EXPECT_EQ(sprite->shadowCastingMode(), engine::ShadowCastingMode::Off);
  EXPECT_FALSE(sprite->receiveShadows());
  // Two calls, so that the value really changes while disabled and ends at true, which the later
  // enabling then applies.
  shadows->SetReceiveShadows(false);
  shadows->SetReceiveShadows(true);
  EXPECT_FALSE(sprite->receiveShadows()) << "a change while disabled keeps them off";
  shadows->SetEnabled(true);
  // Disabling wrote Off to the sprite only; the controller kept TwoSided and restores it.
  EXPECT_EQ(sprite->shadowCastingMode(), engine::ShadowCastingMode::TwoSided);
  EXPECT_TRUE(sprite->receiveShadows());
}

TEST_F(RendererOrderTest, TilingAndOffsetKeepTheBlocksOtherValues) {
  Ref<Scenode> node = Scenode::Create("Water");
  auto* sprite = node->AddComponent<engine::SpriteRenderer>();
  engine::MaterialPropertyBlock block;
  // A value foreign to the modifier, set before it exists. It survives only if the modifier merges
  // its vector into the present block instead of replacing the block.
  block.SetFloat("_Wave", 2.0f);
  sprite->SetPropertyBlock(block);
  auto* st = node->AddComponent<SpriteSTModifier>();
  sprite->GetPropertyBlock(block);
  EXPECT_EQ(block.GetVector(SpriteSTModifier::shaderId()), engine::Vector4(1, 1, 0, 0)) << "written when created";
  st->SetTiling({2, 3});
  st->SetOffset({0.5f, 0});
  sprite->GetPropertyBlock(block);
  // Tiling fills x and y, offset z and w, so neither setter may reset the other's half.
  EXPECT_EQ(block.GetVector(SpriteSTModifier::shaderId()), engine::Vector4(2, 3, 0.5f, 0));
  EXPECT_EQ(block.GetFloat("_Wave"), 2.0f);
}

}  // namespace
}  // namespace vg::worldrender
