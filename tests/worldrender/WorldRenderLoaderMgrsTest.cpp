// The world-render loader managers over the real asset manager: quads, low-quality sprite
// renderers and line renderers, their registry slots, and the renderers' dirty marks.

#include <gtest/gtest.h>

#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/loaders/LoaderMgrTestPackage.h"
#include "worldrender/renderers/LineAdvanceRendererLoaderMgr.h"
#include "worldrender/renderers/LowSpriteAdvancedRendererLoaderMgr.h"
#include "worldrender/renderers/QuadMeshSpriteLoaderMgr.h"
#include "worldrender/WorldRenderServices.h"

namespace vg::worldrender {
namespace {

using assets::AssetLoaderMgr;

// Each test makes a renderer, asks a loader manager or the renderer itself for a sprite, and calls
// Step so that the load can complete before the sprite is read. The managers are singletons that
// count the uses of an address, so the tests look at both ends: the sprite on the renderer, and
// the use count falling to zero once the sprite is replaced, unbound or swept. The services are
// registered after the base SetUp and before a test body runs.
class WorldRenderLoaderMgrsTest : public assets::test::LoaderMgrTest {
 protected:
  void SetUp() override {
    LoaderMgrTest::SetUp();
    RegisterWorldRenderServices();
  }
  template <class R>
  static std::string SpriteName(const R& renderer) {
    return renderer->sprite() ? renderer->sprite()->GetName() : std::string("<none>");
  }
};

TEST_F(WorldRenderLoaderMgrsTest, QuadsByAddressAndByAtlasAreGivenBackByTheSweep) {
  auto quad = Make<QuadMeshSprite>("Quad");
  QuadMeshSpriteLoaderMgr::Ins().SetSprite(quad, "ui/icons/coin");
  Step();
  EXPECT_EQ(SpriteName(quad), "coin");
  EXPECT_EQ(quad->quadSize().x, 32.0f);

  // The overload with a sprite name loads from an atlas. Replacing the coin must also release it,
  // which is why its use count is read right after the new sprite has arrived.
  QuadMeshSpriteLoaderMgr::Ins().SetSprite(quad, "ui/atlas/main", "gold");
  Step();
  EXPECT_EQ(SpriteName(quad), "gold");
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);

  // The sprite is cleared on the quad directly, without telling the loader, so it is left to the
  // sweep to give the atlas back. Regist comes first because it fills the slots with the loader
  // managers.
  quad->SetSprite(nullptr);
  AssetLoaderMgr::Ins().Regist();
  AssetLoaderMgr::Ins().UnloadUnusedAssets();
  // The atlas is counted under its address with "sprite" appended: "ui/atlas/main" becomes
  // "ui/atlas/mainsprite".
  EXPECT_EQ(Uses("ui/atlas/mainsprite"), 0);
}

// The quad's own address setter: "atlas:sprite" and a plain address load through the loader
// (which assigns the sprite when the load completes); an empty address keeps the sprite.
TEST_F(WorldRenderLoaderMgrsTest, QuadSetsItsSpriteByAddress) {
  auto quad = Make<QuadMeshSprite>("Quad");
  // The rows run in order on one quad, so a row that loads nothing expects the sprite of the row
  // before it: the empty address still shows "gold", and "a:b:c", with one colon too many, still
  // shows "coin".
  struct Case {
    const char* address;
    const char* sprite;
  } cases[] = {
      {"ui/atlas/main:gold", "gold"},
      {"", "gold"},
      {"ui/icons/coin", "coin"},
      {"a:b:c", "coin"},
  };
  for (const Case& c : cases) {
    quad->SetSprite(std::string(c.address));
    Step();
    EXPECT_EQ(SpriteName(quad), c.sprite) << c.address;
  }
  // The coin is 32 wide and the quad's scale is a hundredth of that, 0.32. The last row was
  // malformed, so the scale still comes from the row before it.
  EXPECT_NEAR(quad->node()->localScale().x, 0.32f, 1e-6f) << "the loaded sprite sizes the quad";
}

TEST_F(WorldRenderLoaderMgrsTest, LowSpriteRendererTakesAnAtlasSpriteAtItsNativeSize) {
  auto renderer = Make<LowSpriteAdvancedRenderer>("Low");
  // The final true asks for the native size, so the renderer takes the 30 by 15 of the "silver"
  // sprite once it is loaded.
  LowSpriteAdvancedRendererLoaderMgr::Ins().SetSprite(renderer, "ui/atlas/main", "silver", true);
  Step();
  EXPECT_EQ(SpriteName(renderer), "silver");
  EXPECT_EQ(renderer->size().x, 30.0f);
  EXPECT_EQ(renderer->size().y, 15.0f);
  EXPECT_TRUE(renderer->isVerticesDirty());

  // RemoveRef works within the call: the sprite is gone and the atlas use is given back without
  // another Step.
  LowSpriteAdvancedRendererLoaderMgr::Ins().RemoveRef(renderer);
  EXPECT_FALSE(renderer->sprite());
  EXPECT_EQ(Uses("ui/atlas/mainsprite"), 0);
}

// The renderer's own address setter: "atlas:sprite" loads through the loader, an empty address
// unbinds and clears, and a malformed one is logged and treated as empty.
TEST_F(WorldRenderLoaderMgrsTest, LowSpriteRendererSetsItsSpriteByAddress) {
  auto renderer = Make<LowSpriteAdvancedRenderer>("Low");
  struct Case {
    const char* address;
    const char* sprite;
    const char* logged;
  } cases[] = {
      {"ui/atlas/main:silver", "silver", nullptr},
      {"", "<none>", nullptr},
      {"ui/atlas/main:gold", "gold", nullptr},
      {"a:b:c", "<none>", "a:b:c"},
      {"ui/atlas/main:silver", "silver", nullptr},
      {"a:", "<none>", " 输入寻址路径或子图名字输入为空 a:"},
  };
  for (const Case& c : cases) {
    renderer->SetSprite(std::string(c.address), true);
    Step();
    EXPECT_EQ(SpriteName(renderer), c.sprite) << c.address;
    if (c.logged != nullptr) {
      EXPECT_EQ(logs->Count(c.logged), 1) << c.address;
    }
  }
  // The last row, "a:", left the renderer unbound, so any use still counted here would come from
  // an earlier row that was not released.
  EXPECT_EQ(Uses("ui/atlas/mainsprite"), 0) << "every unbinding gave the sprite back";
  renderer->SetSprite(std::string("ui/atlas/main:silver"), true);
  Step();
  EXPECT_EQ(renderer->size().x, 30.0f) << "the native size";
}

TEST_F(WorldRenderLoaderMgrsTest, LineRendererAsksForTheBracketedAddress) {
  auto renderer = Make<LineAdvancedRenderer>("Line");
  // Atlas and sprite name are joined into one address, "line/atlas" and "dash" giving
  // "line/atlas[dash]", and the use is counted under that joined address.
  LineAdvanceRendererLoaderMgr::Ins().SetSprite(renderer, "line/atlas", "dash", true);
  Step();
  EXPECT_EQ(SpriteName(renderer), "atlas[dash]");
  EXPECT_EQ(SpriteUses("line/atlas[dash]"), 1);
  EXPECT_EQ(renderer->size().x, 40.0f);

  // The overload without a sprite name takes a plain address. With false the renderer keeps its
  // size, so the 40 of the dash remains under the ruby.
  LineAdvanceRendererLoaderMgr::Ins().SetSprite(renderer, "ui/icons/ruby", false);
  Step();
  EXPECT_EQ(SpriteName(renderer), "ruby");
  EXPECT_EQ(renderer->size().x, 40.0f) << "no native size this time";
  EXPECT_EQ(SpriteUses("line/atlas[dash]"), 0);

  LineAdvanceRendererLoaderMgr::Ins().RemoveRef(renderer);
  EXPECT_FALSE(renderer->sprite());
  EXPECT_EQ(SpriteUses("ui/icons/ruby"), 0);
}

// By address the line goes through the same loader: "atlas:sprite" as the bracketed address,
// an empty or malformed address unbinds.
TEST_F(WorldRenderLoaderMgrsTest, LineRendererSetsItsSpriteByAddress) {
  auto renderer = Make<LineAdvancedRenderer>("Line");
  renderer->SetSprite(std::string("line/atlas:dash"), true);
  Step();
  EXPECT_EQ(SpriteName(renderer), "atlas[dash]");
  EXPECT_EQ(renderer->size().x, 40.0f);
  renderer->SetSprite(std::string("a:b:c"), false);
  Step();
  EXPECT_FALSE(renderer->sprite());
  EXPECT_EQ(SpriteUses("line/atlas[dash]"), 0);
  renderer->SetSprite(std::string("ui/icons/ruby"), false);
  Step();
  EXPECT_EQ(SpriteName(renderer), "ruby");
  // An empty address has nothing to load, so the sprite and its use are gone at once, with no Step
  // in between.
  renderer->SetSprite(std::string(), false);
  EXPECT_FALSE(renderer->sprite());
  EXPECT_EQ(SpriteUses("ui/icons/ruby"), 0);
}

// The slots must hold the singletons themselves, hence the comparison of addresses.
TEST_F(WorldRenderLoaderMgrsTest, RegistFillsTheWorldRenderSlots) {
  AssetLoaderMgr::Ins().Regist();
  EXPECT_EQ(AssetLoaderMgr::Ins().m_quadMeshSpriteLoaderMgr, &QuadMeshSpriteLoaderMgr::Ins());
  EXPECT_EQ(AssetLoaderMgr::Ins().m_lowSpriteAdvancedRendererLoaderMgr,
            &LowSpriteAdvancedRendererLoaderMgr::Ins());
  EXPECT_EQ(AssetLoaderMgr::Ins().m_lineAdvanceRendererLoaderMgr,
            &LineAdvanceRendererLoaderMgr::Ins());
}

TEST_F(WorldRenderLoaderMgrsTest, RenderersMarkDirtyOnlyForADifferentSprite) {
  auto line = Make<LineAdvancedRenderer>("Line");
  auto sprite = engine::Object::Create<engine::Sprite>();
  sprite->m_Width = 5;
  line->SetSprite(sprite);
  EXPECT_TRUE(line->isMaterialDirty());
  // Rebuild clears the dirty marks, so a mark seen after it comes from the calls that follow it.
  line->Rebuild(nullptr);
  line->SetSprite(sprite);
  EXPECT_FALSE(line->isMaterialDirty());
  EXPECT_FALSE(line->isVerticesDirty());
  // The first call changes the renderer's size to the sprite's and marks the vertices; the second,
  // after a Rebuild, finds the same size and marks nothing.
  line->SetNativeSize();
  EXPECT_TRUE(line->isVerticesDirty());
  line->Rebuild(nullptr);
  line->SetNativeSize();
  EXPECT_FALSE(line->isVerticesDirty()) << "the size did not change";

  auto low = Make<LowSpriteAdvancedRenderer>("Low");
  low->SetSprite(sprite);
  low->Rebuild(nullptr);
  low->SetSprite(sprite);
  EXPECT_FALSE(low->isVerticesDirty());
  // The renderer still refers to the sprite when it is destroyed, so SetNativeSize has to cope
  // with a reference to a dead object.
  engine::Object::DestroyImmediate(sprite.Get());
  low->SetNativeSize();
  EXPECT_FALSE(low->isVerticesDirty()) << "no live sprite, no size";
}

}  // namespace
}  // namespace vg::worldrender
