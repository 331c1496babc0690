// The binder and gear registries and the root canvas size with its cache.
#include "scripting/objects/UIExpansionUtility.h"

#include "engine/scene/Scenode.h"
#include "engine/ui/Canvas.h"
#include "support/EngineTest.h"

namespace vg::test {

// Binder classes of a game's UI layer, as the registrar would name them.
namespace ui {
// Only the names of these empty classes matter. The registry takes a type_info and derives its key
// from the class name, so "Binder" appears in the middle, at the end and twice, while Shop yields
// the same key as ShopBinder.
class HeroBinderPanel {};
class ShopBinder {};
class BinderListBinder {};
class Shop {};
}  // namespace ui

namespace {

using engine::Ref;
using engine::Scenode;
using scripting::UIExpansionUtility;

// The tests count these two texts in the captured log, so they must stay in step with the messages
// that the utility writes.
constexpr const char* kMissingCanvas = "当前场景Canvas未找到！";
constexpr const char* kMissingRootCanvas = "请在UIRoot下新建RootCanvas节点，并挂载Canvas组件";

class UIExpansionUtilityTest : public EngineTest {
 protected:
  // The registries are reached through static functions, so whatever one test registers would
  // still be there for the next. Resetting on both sides makes each test start with empty
  // registries and no registrar.
  void SetUp() override {
    EngineTest::SetUp();
    UIExpansionUtility::Reset();
  }
  void TearDown() override {
    UIExpansionUtility::Reset();
    EngineTest::TearDown();
  }
  // UIRoot/RootCanvas with a canvas of the given size.
  engine::RectTransform* MakeRootCanvas(float width, float height) {
    // Both Refs end with this function, yet callers keep using the returned rect. The nodes
    // therefore live on through the scene until a test destroys them, and the pointer is good for
    // just as long.
    Ref<Scenode> root = Scenode::Create("UIRoot");
    Ref<Scenode> canvas = Scenode::Create("RootCanvas", root.Get());
    canvas->AddComponent<engine::Canvas>();
    auto* rect = canvas->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({width, height});
    return rect;
  }
  std::pair<float, float> CanvasSize() {
    // Neither -1 is a size that a test expects, so a call that left an argument unwritten would
    // show up in the comparison.
    float width = -1;
    float height = -1;
    UIExpansionUtility::GetCanvasSize(width, height);
    return {width, height};
  }
};

TEST_F(UIExpansionUtilityTest, RegisterBinderDropsEveryBinderFromTheShortName) {
  UIExpansionUtility::RegisterBinder(typeid(ui::HeroBinderPanel));
  UIExpansionUtility::RegisterBinder(typeid(ui::ShopBinder));
  UIExpansionUtility::RegisterBinder(typeid(ui::BinderListBinder));
  // Keys come back in registration order. HeroBinderPanel loses the word in its middle and becomes
  // HeroPanel; BinderListBinder loses it twice and becomes List.
  EXPECT_EQ(UIExpansionUtility::RegisterBinderKeyList(), (std::vector<std::string>{"HeroPanel", "Shop", "List"}));
  EXPECT_EQ(UIExpansionUtility::RegisterBinderDic()[0].second, std::type_index(typeid(ui::HeroBinderPanel)));
}

TEST_F(UIExpansionUtilityTest, ASecondBinderUnderTheSameKeyReplacesTheFirstInPlace) {
  UIExpansionUtility::RegisterBinder(typeid(ui::ShopBinder));
  UIExpansionUtility::RegisterBinder(typeid(ui::HeroBinderPanel));
  EXPECT_EQ(UIExpansionUtility::RegisterBinderKeyList().size(), 2u);  // cached list
  // Shop has nothing to drop, so its key is already "Shop", the one ShopBinder took. The pair at
  // index 0 gets the new type and the size stays 2, because no third pair is appended.
  UIExpansionUtility::RegisterBinder(typeid(ui::Shop));
  const auto& binders = UIExpansionUtility::RegisterBinderDic();
  ASSERT_EQ(binders.size(), 2u);
  EXPECT_EQ(binders[0].first, "Shop");
  EXPECT_EQ(binders[0].second, std::type_index(typeid(ui::Shop)));

  // Gears are keyed by a number instead of a name, but follow the same rule: the second type under
  // 3 overwrites the first.
  UIExpansionUtility::RegisterGear(3, typeid(ui::ShopBinder));
  UIExpansionUtility::RegisterGear(3, typeid(ui::Shop));
  ASSERT_EQ(UIExpansionUtility::RegisterGearDic().size(), 1u);
  EXPECT_EQ(UIExpansionUtility::RegisterGearDic()[0].second, std::type_index(typeid(ui::Shop)));
}

TEST_F(UIExpansionUtilityTest, RegistriesStartEmptyAndRunTheirRegistrarOnceAtFirstUse) {
  EXPECT_TRUE(UIExpansionUtility::RegisterBinderDic().empty());
  EXPECT_TRUE(UIExpansionUtility::RegisterGearDic().empty());

  // The two reads above already count as the first use, so the registries are put back to their
  // unused state before a registrar is set.
  UIExpansionUtility::Reset();
  // A lambda without captures can only touch a variable with static storage. The separate
  // assignment sets it back to 0 when the test runs again in the same process.
  static int s_Runs = 0;
  s_Runs = 0;
  // The registrar itself calls RegisterBinder during that first use. This inner call must not
  // start the registrar again, or the count would pass 1.
  UIExpansionUtility::SetBinderRegistrar([] {
    ++s_Runs;
    UIExpansionUtility::RegisterBinder(typeid(ui::ShopBinder));
  });
  EXPECT_EQ(UIExpansionUtility::RegisterBinderKeyList(), (std::vector<std::string>{"Shop"}));
  UIExpansionUtility::RegisterBinderDic();
  EXPECT_EQ(s_Runs, 1);
}

TEST_F(UIExpansionUtilityTest, WithoutUIRootTheSizeIsFullHdAndEveryCallWarns) {
  EXPECT_EQ(CanvasSize(), std::make_pair(1920.0f, 1080.0f));
  EXPECT_EQ(CanvasSize(), std::make_pair(1920.0f, 1080.0f));
  // Two calls give two warnings: a failed search is not remembered, so a canvas added later can
  // still be found.
  EXPECT_EQ(logs->Count(kMissingCanvas), 2);
  EXPECT_EQ(logs->Count(kMissingRootCanvas), 0);
}

TEST_F(UIExpansionUtilityTest, UIRootWithoutRootCanvasAsksForTheNode) {
  // The returned Ref is dropped at once; the node stays in the scene, where the search finds it by
  // name. The missing child then logs its own hint as well as the general warning.
  Scenode::Create("UIRoot");
  EXPECT_EQ(CanvasSize(), std::make_pair(1920.0f, 1080.0f));
  EXPECT_EQ(logs->Count(kMissingRootCanvas), 1);
  EXPECT_EQ(logs->Count(kMissingCanvas), 1);
}

TEST_F(UIExpansionUtilityTest, TheRootCanvasIsCachedUntilItIsDestroyed) {
  engine::RectTransform* first = MakeRootCanvas(1280, 720);
  EXPECT_EQ(CanvasSize(), std::make_pair(1280.0f, 720.0f));

  // No search while the cache lives: the renamed root is not looked for, the size is read anew.
  first->node()->parent()->SetName("Elsewhere");
  first->SetSizeDelta({1334, 750});
  EXPECT_EQ(CanvasSize(), std::make_pair(1334.0f, 750.0f));

  // Destroying the root takes the cached canvas with it. The next call has to notice that and fall
  // back to 1920 x 1080 instead of reading the dead rect's 1334 x 750.
  engine::Object::DestroyImmediate(first->node()->parent());
  EXPECT_EQ(CanvasSize(), std::make_pair(1920.0f, 1080.0f));
  MakeRootCanvas(2400, 1080);
  EXPECT_EQ(CanvasSize(), std::make_pair(2400.0f, 1080.0f));
  // The single warning comes from the call made between the destruction and the new canvas; the
  // other calls found a canvas.
  EXPECT_EQ(logs->Count(kMissingCanvas), 1);
}

// The cached root canvas is the runtime's: a runtime without a UI root never sees another
// runtime's canvas, and the first one keeps its cache.
TEST_F(UIExpansionUtilityTest, EachRuntimeFindsItsOwnRootCanvas) {
  MakeRootCanvas(800, 600);
  EXPECT_EQ(CanvasSize(), std::make_pair(800.0f, 600.0f));
  {
    // The new runtime is the current one for as long as this block lasts; at its end the first
    // becomes current again, with its 800 x 600 canvas.
    engine::Runtime second;
    EXPECT_EQ(CanvasSize(), std::make_pair(1920.0f, 1080.0f));
    EXPECT_TRUE(logs->Contains(kMissingCanvas));
  }
  // The warning from the inner runtime is still in the log and would make the last check fail.
  logs->Clear();
  EXPECT_EQ(CanvasSize(), std::make_pair(800.0f, 600.0f));
  EXPECT_FALSE(logs->Contains(kMissingCanvas));
}

TEST_F(UIExpansionUtilityTest, OnlyACanvasWithoutCanvasAncestorsIsARootCanvas) {
  engine::RectTransform* rect = MakeRootCanvas(100, 100);
  Ref<Scenode> nested = Scenode::Create("Nested", rect->node());
  // The inner canvas sits two levels down, with a plain node between, so looking at the direct
  // parent alone would wrongly call it a root canvas.
  Ref<Scenode> deeper = Scenode::Create("Deeper", nested.Get());
  auto* nestedCanvas = deeper->AddComponent<engine::Canvas>();
  EXPECT_TRUE(rect->GetComponent<engine::Canvas>()->isRootCanvas());
  EXPECT_FALSE(nestedCanvas->isRootCanvas());
}

}  // namespace
}  // namespace vg::test
