// The hooks other areas install into the asset library are wiring of the process: the process
// reset takes away whatever a test put in place, and the areas' registrations install theirs again.
#include <gtest/gtest.h>

#include <optional>

#include "assets/AssetTypes.h"
#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/manager/AssetManager.h"
#include "assets/memory/RuntimeMemorySystemMono.h"
#include "engine/log/ProcessReset.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using assets::AssetLoaderMgr;
using assets::AssetManager;
using Slot = AssetLoaderMgr::LoaderSlot;

class AssetHooksResetTest : public EngineTest {};

TEST_F(AssetHooksResetTest, TheProcessResetTakesAwayTheHooksATestInstalled) {
  assets::RegisterAssetTypes();
  AssetManager::SetCanvasTypeProbe([](engine::Scenode&) -> std::optional<int> { return 1; });
  AssetManager::SetWaterSettingsBinding({nullptr, [](const engine::Ref<engine::Object>&) {}});
  AssetLoaderMgr::SetLoaderHook(Slot::SpriteAnimationClip, [] { return nullptr; });

  engine::ResetProcessState();

  EXPECT_FALSE(AssetManager::SetCanvasTypeProbe({}));
  EXPECT_FALSE(AssetManager::SetWaterSettingsBinding({}).apply);
  EXPECT_FALSE(AssetLoaderMgr::SetLoaderHook(Slot::SpriteAnimationClip, nullptr));
}

}  // namespace
}  // namespace vg::test
