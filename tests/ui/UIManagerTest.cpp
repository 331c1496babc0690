// The window base and the UI manager: opening puts a window on its layer of the UI root, the
// visibility notices, and the root and open windows kept per runtime.
#include "ui/windows/UIManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "ui/windows/UIView.h"
#include "ui/UiServices.h"

namespace vg::test {
namespace {

using engine::Ref;
using engine::Scenode;

class UIManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui::RegisterUiServices();
  }
  ui::UIRoot* MakeRoot() { return Scenode::Create("UIRoot")->AddComponent<ui::UIRoot>(); }
  ui::UIPanel* MakePanel(const char* name, const char* layer) {
    auto* panel = Scenode::Create(name)->AddComponent<ui::UIPanel>();
    panel->m_Layer = layer;
    return panel;
  }
};

TEST_F(UIManagerTest, OpenPutsTheWindowOnItsLayerShownAndCloseTakesItOff) {
  ui::UIRoot* root = MakeRoot();
  ui::UIPanel* panel = MakePanel("Bag", "Popup");
  std::vector<bool> notices;
  panel->OnVisibleChanged.Add([&](bool visible) { notices.push_back(visible); });
  panel->Open();
  panel->Open();  // already open: nothing new
  ASSERT_NE(panel->node()->parent(), nullptr);
  EXPECT_EQ(panel->node()->parent()->GetName(), "Popup");
  EXPECT_EQ(panel->node()->parent()->parent(), root->node());
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_TRUE(panel->BlocksRaycasts());
  EXPECT_EQ(ui::UIManager::OpenViews(), (std::vector<ui::UIView*>{panel}));
  panel->Close();
  EXPECT_FALSE(panel->node()->activeSelf());
  EXPECT_FALSE(panel->BlocksRaycasts());
  EXPECT_TRUE(ui::UIManager::OpenViews().empty());
  EXPECT_EQ(notices, (std::vector<bool>{true, false}));
}

TEST_F(UIManagerTest, TheWindowTypesAreRegisteredUnderTheirOwnNames) {
  auto& types = engine::TypeRegistry::Instance();
  for (const char* name : {"UIView", "UIPanel", "UIRoot"}) EXPECT_NE(types.Find(name), nullptr) << name;
  EXPECT_EQ(types.Find("UIPanel")->Base(), types.Find("UIView"));
}

// The root and the open windows are the runtime's: another runtime starts with neither, what it
// opens stays its own, and the first runtime keeps its root and windows.
TEST_F(UIManagerTest, EachRuntimeHasItsOwnRootAndOpenWindows) {
  ui::UIRoot* root = MakeRoot();
  ui::UIPanel* panel = MakePanel("Bag", "Normal");
  panel->Open();
  {
    engine::Runtime second;
    EXPECT_EQ(ui::UIManager::root(), nullptr);
    EXPECT_TRUE(ui::UIManager::OpenViews().empty());
    ui::UIPanel* other = MakePanel("Shop", "Normal");
    other->Open();
    EXPECT_EQ(other->node()->parent(), nullptr) << "no root in this runtime: the window stays where it is";
    EXPECT_EQ(ui::UIManager::OpenViews(), (std::vector<ui::UIView*>{other}));
  }
  EXPECT_EQ(ui::UIManager::root(), root);
  EXPECT_EQ(ui::UIManager::OpenViews(), (std::vector<ui::UIView*>{panel}));
}

}  // namespace
}  // namespace vg::test
