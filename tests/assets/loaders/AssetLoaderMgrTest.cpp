// The registry of the loader managers: what Regist stores, the sweep over every manager in
// field order, and slots whose hook is not installed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/loaders/AudioClipLoaderMgr.h"
#include "assets/loaders/ImageLoaderMgr.h"
#include "assets/loaders/LoaderMgrTestPackage.h"
#include "assets/loaders/ParticleSystemTextureLoaderMgr.h"
#include "assets/loaders/RawImageLoaderMgr.h"
#include "assets/loaders/SpriteRendererLoaderMgr.h"
#include "assets/loaders/VideoClipLoaderMgr.h"
#include "engine/ui/Image.h"

namespace vg::assets::test {
namespace {

using Slot = AssetLoaderMgr::LoaderSlot;

// The slots filled through hooks. SetUp and TearDown both walk this array, and a saved hook is
// matched to its slot by index, so the order must not change between the two.
constexpr Slot kSlots[] = {Slot::QuadMeshSprite, Slot::LowSpriteAdvancedRenderer,
                           Slot::LineAdvanceRenderer, Slot::SpriteAnimationClip};

// Records the order of the sweeps it receives.
class RecordingLoader final : public IResLoader {
 public:
  // Keeps a reference to the log, so the vector must outlive the recorder. Recorders that share
  // one vector leave their names in the order in which they were swept.
  RecordingLoader(std::string name, std::vector<std::string>& log)
      : m_Name(std::move(name)), m_Log(log) {}
  void CheckUnUsingRef() override { m_Log.push_back(m_Name); }
  std::int64_t GetTotalMemorySize() const override { return 0; }

 private:
  std::string m_Name;
  std::vector<std::string>& m_Log;
};

// Hooks are set through static calls and would carry over from one test to the next. The fixture
// takes them out before a test and puts them back afterwards, so each test starts with the four
// slots unhooked.
class AssetLoaderMgrTest : public LoaderMgrTest {
 protected:
  void SetUp() override {
    LoaderMgrTest::SetUp();
    // SetLoaderHook returns the hook it replaces. Passing null therefore clears the slot and saves
    // the old hook in one call.
    for (Slot slot : kSlots) m_Saved.push_back(AssetLoaderMgr::SetLoaderHook(slot, nullptr));
  }
  void TearDown() override {
    for (std::size_t i = 0; i < m_Saved.size(); ++i) {
      // Entry i was saved from kSlots[i]. The hooks go back before the base class tears down, the
      // reverse of SetUp.
      AssetLoaderMgr::SetLoaderHook(kSlots[i], std::move(m_Saved[i]));
    }
    LoaderMgrTest::TearDown();
  }
  std::vector<AssetLoaderMgr::LoaderHook> m_Saved;
};

TEST_F(AssetLoaderMgrTest, RegistStoresTheEngineManagersAndLeavesUnhookedSlotsEmpty) {
  AssetLoaderMgr& registry = AssetLoaderMgr::Ins();
  EXPECT_EQ(&registry, &AssetLoaderMgr::Ins());
  registry.Regist();
  EXPECT_EQ(registry.m_audioClipLoaderMgr, &AudioClipLoaderMgr::Ins());
  EXPECT_EQ(registry.m_imageLoaderMgr, &ImageLoaderMgr::Ins());
  EXPECT_EQ(registry.m_rawImageLoaderMgr, &RawImageLoaderMgr::Ins());
  EXPECT_EQ(registry.m_spriteRendererLoaderMgr, &SpriteRendererLoaderMgr::Ins());
  EXPECT_EQ(registry.m_videoClipLoaderMgr, &VideoClipLoaderMgr::Ins());
  EXPECT_EQ(registry.m_particleSystemTextureLoaderMgr, &ParticleSystemTextureLoaderMgr::Ins());
  EXPECT_EQ(registry.m_quadMeshSpriteLoaderMgr, nullptr);
  EXPECT_EQ(registry.m_lowSpriteAdvancedRendererLoaderMgr, nullptr);
  EXPECT_EQ(registry.m_lineAdvanceRendererLoaderMgr, nullptr);
  EXPECT_EQ(registry.m_spriteAnimationClipLoaderMgr, nullptr);
  // There is no value to compare here. The check is that a sweep over a registry with four null
  // managers returns normally.
  registry.UnloadUnusedAssets();  // empty slots are skipped
}

TEST_F(AssetLoaderMgrTest, TheHookedSlotsAreSweptLastInFieldOrder) {
  std::vector<std::string> swept;
  RecordingLoader quad("quad", swept), low("low", swept), line("line", swept), clip("clip", swept);
  // The hooks are set in the reverse of the expected order. A sweep that followed the order of
  // registration would give clip, line, low, quad and fail the comparison.
  AssetLoaderMgr::SetLoaderHook(Slot::SpriteAnimationClip, [&] { return &clip; });
  AssetLoaderMgr::SetLoaderHook(Slot::LineAdvanceRenderer, [&] { return &line; });
  AssetLoaderMgr::SetLoaderHook(Slot::LowSpriteAdvancedRenderer, [&] { return &low; });
  AssetLoaderMgr::SetLoaderHook(Slot::QuadMeshSprite, [&] { return &quad; });

  // Regist asks the hooks for their managers and stores the results in the fields, so the hooks
  // must be set before it runs.
  AssetLoaderMgr::Ins().Regist();
  EXPECT_EQ(AssetLoaderMgr::Ins().m_quadMeshSpriteLoaderMgr, &quad);
  AssetLoaderMgr::Ins().UnloadUnusedAssets();
  EXPECT_EQ(swept, (std::vector<std::string>{"quad", "low", "line", "clip"}));
}

TEST_F(AssetLoaderMgrTest, UnloadUnusedAssetsReleasesWhatNoTargetShowsAnyMore) {
  auto image = Make<engine::Image>("Image");
  auto source = Make<engine::AudioSource>("Source");
  ImageLoaderMgr::Ins().SetSprite(image, "ui/icons/coin", false);
  AudioClipLoaderMgr::Ins().SetAudioClip(source, "audio/click");
  Step();
  // Two ways for a target to stop showing its asset: the image lives on without a sprite, while
  // the audio source goes away with its node. The sweep has to release both.
  image->SetSprite(nullptr);
  engine::Object::DestroyImmediate(source->node());

  // Before Regist the registry holds no managers to sweep, so the coin keeps its use although no
  // image shows it.
  AssetLoaderMgr::Ins().UnloadUnusedAssets();
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 1) << "nothing is swept before Regist";

  AssetLoaderMgr::Ins().Regist();
  AssetLoaderMgr::Ins().UnloadUnusedAssets();
  EXPECT_EQ(SpriteUses("ui/icons/coin"), 0);
  EXPECT_EQ(Uses("audio/clickAudioClip"), 0);
}

}  // namespace
}  // namespace vg::assets::test
