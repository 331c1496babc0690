// Game reset: systems of both phases, reset routines, and a reset that cuts the Awake pass short.

#include <gmock/gmock.h>

#include "StartupFixtures.h"

namespace vg::test {
namespace {

using core::GameManager;
using core::GameState;
using ::testing::ElementsAre;

class ResetTest : public StartupTest {
 protected:
  // Keeps OnReset records and entries that begin with "cb" (rfind from position 0 is a prefix
  // test). A reset routine whose label starts differently would not show up in these tests.
  std::vector<std::string> Resets() {
    std::vector<std::string> out;
    for (const auto& e : Trace()) {
      if (e.find("OnReset") != std::string::npos || e.rfind("cb", 0) == 0) out.push_back(e);
    }
    return out;
  }
};

// The label is taken by value because the coroutine outlives the call that starts it; a reference
// to the caller's temporary string would dangle after the first wait.
engine::Routine WaitFrames(std::string label, int frames) {
  Trace().push_back(label + ".begin");
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
  Trace().push_back(label + ".end");
}

TEST_F(ResetTest, ResetsAwakeSystemsThenRoutinesInOrderThenGameSystems) {
  WriteStartup("G", 5, GameState::Game);
  WriteStartup("A", 1, GameState::Awake);
  Boot();
  RunUntilGameReady();
  Trace().clear();

  GameManager::AddApplicationReset([] { return WaitFrames("cb1", 2); });
  // The null callback and the throwing one after it must not break the chain: cb2 and the Game
  // systems still get their turn.
  GameManager::AddApplicationReset(nullptr);
  GameManager::AddApplicationReset([]() -> engine::Routine { throw std::runtime_error("reset fn failed"); });
  GameManager::AddApplicationReset([] {
    Trace().push_back("cb2");
    return engine::Routine();
  });

  GameManager::ResetGame();
  // ResetGame itself runs as far as the first wait: Awake systems are reset and cb1 has begun
  // before any frame is stepped.
  EXPECT_THAT(Resets(), ElementsAre("A.OnReset", "cb1.begin"));
  Step();
  EXPECT_THAT(Resets(), ElementsAre("A.OnReset", "cb1.begin"));
  Step();
  // cb1 waits two frames, so the second step finishes it. cb2 returns an empty routine and costs
  // no frame, which is why G is reset in that same step.
  EXPECT_THAT(Resets(), ElementsAre("A.OnReset", "cb1.begin", "cb1.end", "cb2", "G.OnReset"));
  EXPECT_TRUE(logs->Contains("reset fn failed"));
}

TEST_F(ResetTest, ResetDuringTheAwakePassDropsStartupsNotYetWoken) {
  WriteStartup("A", 1, GameState::Awake);
  WriteStartup("B", 2, GameState::Awake);
  WriteStartup("G", 3, GameState::Game);
  GameManager* root = Boot();
  engine::Ref<core::SystemStartup> b = root->SystemStartups()[0];
  GameManager::ResetGame();
  // Only A has woken, in Boot. The reset ends the Awake pass on the spot, without a step, and
  // empties the list, which also takes G away from the later Game pass. Start-up still runs to its
  // end with A alone.
  EXPECT_TRUE(root->IsAwakeReady());
  EXPECT_TRUE(root->SystemStartups().empty());
  EXPECT_THAT(Resets(), ElementsAre("A.OnReset"));
  RunUntilGameReady();
  EXPECT_TRUE(root->IsGameReady());
  EXPECT_EQ(root->Systems().size(), 1u) << "B and G were dropped without waking";
  EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "B.OnStart"), 0);
}

TEST_F(ResetTest, TwoResetsRunIndependently) {
  WriteStartup("A", 1, GameState::Awake);
  Boot();
  RunUntilGameReady();
  Trace().clear();
  GameManager::AddApplicationReset([] { return WaitFrames("cb", 1); });
  GameManager::ResetGame();
  GameManager::ResetGame();
  // The second call neither waits for the first nor replaces it: A is reset again at once and a
  // second copy of the routine starts. Both then end in the same step, in starting order.
  EXPECT_THAT(Resets(), ElementsAre("A.OnReset", "cb.begin", "A.OnReset", "cb.begin"));
  Step();
  EXPECT_THAT(Resets(), ElementsAre("A.OnReset", "cb.begin", "A.OnReset", "cb.begin", "cb.end", "cb.end"));
}

TEST_F(ResetTest, RemoveTakesTheFirstOccurrence) {
  GameManager::ResetCallback first = [] {
    Trace().push_back("cb");
    return engine::Routine();
  };
  GameManager::AddApplicationReset(first);
  GameManager::AddApplicationReset(first);
  GameManager::RemoveApplicationReset(first);
  EXPECT_EQ(GameManager::ResetCallbackCount(), 1u);
  // A callback that was never added matches nothing, and removing it changes nothing, although it
  // returns an empty routine just like the stored one.
  GameManager::RemoveApplicationReset(GameManager::ResetCallback([] { return engine::Routine(); }));
  EXPECT_EQ(GameManager::ResetCallbackCount(), 1u);
}

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

// The root's events and reset routines belong to the runtime: another runtime starts with none,
// and what an ended runtime left behind never runs in the next.
TEST_F(ResetTest, ResetRoutinesAndRootEventsBelongToTheirRuntime) {
  int pauses = 0;
  GameManager::AddApplicationReset([] { return engine::Routine(); });
  GameManager::onApplicationPause().Add([&](bool) { ++pauses; });
  GameManager::onResolutionChanged().Add([](int, int) {});
  {
    // The new runtime becomes the current one for the length of this block, so the static
    // GameManager calls inside it work on its own, empty lists.
    engine::Runtime second;
    EXPECT_EQ(GameManager::ResetCallbackCount(), 0u);
    EXPECT_EQ(GameManager::onApplicationPause().Count(), 0u);
    EXPECT_EQ(GameManager::onResolutionChanged().Count(), 0u);
    GameManager::AddApplicationReset([] { return engine::Routine(); });
    GameManager::onApplicationQuit().Add([] { Trace().push_back("second quit"); });
    GameManager::onApplicationPause().Add([&](bool) { pauses += 100; });
    EXPECT_EQ(GameManager::ResetCallbackCount(), 1u);
  }
  // With the second runtime gone, the first is current again and still has its own routine, but
  // not the quit handler added in between.
  EXPECT_EQ(GameManager::ResetCallbackCount(), 1u);
  EXPECT_EQ(GameManager::onApplicationQuit().Count(), 0u);
  {
    engine::Runtime third;
    EXPECT_EQ(GameManager::ResetCallbackCount(), 0u);
    EXPECT_EQ(GameManager::onApplicationPause().Count(), 0u);
  }
  GameManager::onApplicationPause().Invoke(true);
  // The two pause handlers add different amounts: the first runtime's adds 1, while a leftover
  // from the second would make the total 101.
  EXPECT_EQ(pauses, 1);
}

}  // namespace
}  // namespace vg::test
