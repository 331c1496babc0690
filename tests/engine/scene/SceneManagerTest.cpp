// Named scenes: single loads replace everything but the surviving nodes, additive loads keep.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Registers two small scenes whose builders create their nodes when the scene is loaded, then
// drives the scene manager through single and additive loads, unloads and failed loads. Results
// are read back through name searches, scene handles and Refs held from before the load, which
// turn false once their node is destroyed. The tests share the runtime that the base fixture sets
// up, so its SetUp has to run before any scene is registered.
class SceneManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scenes().RegisterScene("Menu", [](Scene) { Scenode::Create("MenuRoot"); });
    scenes().RegisterScene("Level", [](Scene) {
      Ref<Scenode> root = Scenode::Create("LevelRoot");
      Scenode::Create("Enemy", root.Get());
    });
  }
  SceneManager& scenes() { return runtime().Scenes(); }
};

TEST_F(SceneManagerTest, SingleLoadDropsEverythingButSurvivingNodes) {
  Scene menu = scenes().LoadScene("Menu");
  Ref<Scenode> menuRoot = Scenode::Find("MenuRoot");
  Ref<Scenode> keeper = Scenode::Create("Keeper");
  Ref<Scenode> keeperChild = Scenode::Create("KeeperChild", keeper.Get());
  keeperChild->DontDestroyOnLoad();  // moves the whole root across
  ASSERT_TRUE(menuRoot);
  EXPECT_EQ(keeper->scene(), scenes().PersistentScene());

  Scene level = scenes().LoadScene("Level", LoadSceneMode::Single);
  EXPECT_FALSE(menuRoot) << "destroyed with its scene";
  EXPECT_FALSE(menu.IsValid());
  EXPECT_TRUE(keeper);
  EXPECT_TRUE(keeperChild);
  // The persistent scene is not counted, although Keeper still lives in it.
  EXPECT_EQ(scenes().sceneCount(), 1);
  EXPECT_EQ(scenes().GetActiveScene(), level);
  EXPECT_EQ(level.name(), "Level");
  EXPECT_EQ(Scenode::Find("Enemy")->scene(), level);
  EXPECT_EQ(Scenode::Find("LevelRoot/Enemy"), Scenode::Find("Enemy"));
  EXPECT_EQ(Scenode::Find("Keeper/KeeperChild"), keeperChild) << "persistent nodes are found";
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsLoadedScenesAndTheActiveOne) {
  Scene menu = scenes().LoadScene("Menu");
  Scene level = scenes().LoadScene("Level", LoadSceneMode::Additive);
  EXPECT_EQ(scenes().sceneCount(), 2);
  EXPECT_EQ(scenes().GetActiveScene(), menu);
  EXPECT_TRUE(Scenode::Find("MenuRoot"));
  EXPECT_EQ(Scenode::Find("LevelRoot")->scene(), level) << "the builder ran in the new scene";
  EXPECT_EQ(scenes().GetSceneByName("Level"), level);
  // Scenes are indexed in load order: Menu is 0 and Level is 1.
  EXPECT_EQ(scenes().GetSceneAt(1), level);

  EXPECT_TRUE(scenes().UnloadScene(level));
  EXPECT_FALSE(Scenode::Find("LevelRoot"));
  EXPECT_TRUE(Scenode::Find("MenuRoot"));
  // The persistent scene refuses to be unloaded, and the refusal is reported as false.
  EXPECT_FALSE(scenes().UnloadScene(scenes().PersistentScene()));
}

TEST_F(SceneManagerTest, LoadEventsAndUnknownScenes) {
  std::vector<std::string> loaded;
  // The handler is a named object so that the same one can be handed to Remove later.
  Event<Scene, LoadSceneMode>::Handler onLoaded(
      [&](Scene scene, LoadSceneMode) { loaded.push_back(scene.name()); });
  scenes().sceneLoaded().Add(onLoaded);
  scenes().LoadScene("Menu");
  Scene missing = scenes().LoadScene("Nowhere");
  scenes().sceneLoaded().Remove(onLoaded);

  // Only the load that succeeded raises the event; "Nowhere" adds no entry.
  EXPECT_EQ(loaded, std::vector<std::string>{"Menu"});
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(logs->Count("Scene 'Nowhere' couldn't be loaded"), 1);
  EXPECT_TRUE(Scenode::Find("MenuRoot")) << "a failed load unloads nothing";
}

TEST_F(SceneManagerTest, NewNodesGoToTheActiveScene) {
  scenes().LoadScene("Menu");
  Scene level = scenes().LoadScene("Level", LoadSceneMode::Additive);
  ASSERT_TRUE(scenes().SetActiveScene(level));
  Ref<Scenode> node = Scenode::Create("Late");
  EXPECT_EQ(node->scene(), level);
  // For a root node the sibling index counts within its own scene: LevelRoot is 0, and MenuRoot in
  // the other scene does not matter.
  EXPECT_EQ(node->GetSiblingIndex(), 1) << "after LevelRoot";
}

}  // namespace
}  // namespace vg::engine
