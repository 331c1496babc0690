#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/scene/LayerMask.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::LayerMask;

class ApplicationTest : public EngineTest {};

TEST_F(ApplicationTest, KeyPressIsSeenDuringTheNextFrameOnly) {
  Input::SimulateKeyDown(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(ApplicationTest, QuitIsARequestTheLoopObserves) {
  EXPECT_FALSE(runtime().QuitRequested());
  engine::Application::Quit();
  EXPECT_TRUE(runtime().QuitRequested());
  EXPECT_FALSE(engine::Application::isQuitting());
  int quitting = 0;
  engine::Event<>::Handler handler = [&] { ++quitting; };
  engine::Application::quitting().Add(handler);
  ShutDownRuntime();
  ShutDownRuntime();
  engine::Application::quitting().Remove(handler);
  EXPECT_EQ(quitting, 1) << "the quit hooks run once";
}

TEST(LayerMaskTest, NamesAndMasks) {
  LayerMask::ResetNames();
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  LayerMask::SetLayerName(8, "Terrain");
  EXPECT_EQ(LayerMask::GetMask({"Default", "Terrain", "Nope"}), (1u << 0) | (1u << 8));
  LayerMask::ResetNames();
  EXPECT_EQ(LayerMask::NameToLayer("Terrain"), -1);
}

}  // namespace
}  // namespace vg::test
