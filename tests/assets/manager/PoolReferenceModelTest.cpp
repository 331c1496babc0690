// A seeded random sequence of gets, recycles, double recycles, late deliveries, failures,
// unloads, clears and the application quitting over twenty keys of every kind of pool, checked
// after every step against a small model: each pool's use count is the number of its handles
// that hold a use; no instance is held by two handles at once; at the end every use count is 0
// and every loader operation went back to the loader exactly once.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AssetManagerTestSupport.h"

namespace vg::assets {
namespace {

using engine::LoadKnob;

enum class Kind { Scenode, Text, Material, Template, Raw, Ui, Atlas };

struct Key {
  Kind kind;
  const char* key;
  bool instances;  // every delivery is an object of its own
};

const Key kKeys[] = {
    {Kind::Scenode, "base/ui/coin", true},       {Kind::Scenode, "base/ui/gem", true},
    {Kind::Scenode, "ui/hud/coin", true},        {Kind::Scenode, "ui/bag/icon", true},
    {Kind::Scenode, "top", true},                {Kind::Text, "base/text/hello", false},
    {Kind::Text, "base/text/bye", false},        {Kind::Material, "base/mat/red", false},
    {Kind::Template, "base/ui/WinBag", false},   {Kind::Raw, "raw/notes", true},
    {Kind::Raw, "raw/other", true},              {Kind::Ui, "base/ui/coin", true},
    {Kind::Ui, "base/ui/WinBag", true},          {Kind::Ui, "ui/hud/mid/coin", true},
    {Kind::Ui, "ui/bag/low/icon", true},         {Kind::Ui, "low/top", true},
    {Kind::Atlas, "base/ui/atlas", false},       {Kind::Scenode, "patch/ui/coin", true},
    {Kind::Text, "patch/text/note", false},      {Kind::Ui, "base/ui/broken", true},
};

struct Record {
  std::shared_ptr<PoolAssetHandleBase> handle;
  AssetPoolBase* pool = nullptr;
  bool instances = false;
  bool recycled = false;
  bool failed = false;
  engine::InstanceId held = 0;  // the instance it holds, 0 for none
};

class PoolReferenceModelTest : public test::AssetManagerTest,
                               public ::testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    AssetManagerTest::SetUp();
    PatchNotInstalled();  // the "patch/" keys fail at once
  }

  void Get(const Key& key) {
    auto index = records.size();
    records.push_back(std::make_unique<Record>());
    Record& record = *records.back();
    record.instances = key.instances;
    auto onGet = [this, index](const auto& handle) { Delivered(index, handle->ResultObject()); };
    auto onFailed = [this, index](std::exception_ptr) {
      Record& r = *records[index];
      EXPECT_FALSE(r.failed) << "failed twice";
      r.failed = true;
    };
    switch (key.kind) {
      case Kind::Scenode:
        record.handle = AssetManager::GetPoolScenode(key.key, onGet, onFailed);
        break;
      case Kind::Text:
        record.handle = AssetManager::LoadAssetAsync<engine::TextAsset>(key.key, onGet, onFailed);
        break;
      case Kind::Material:
        record.handle = AssetManager::LoadMaterialAsync(key.key, onGet, onFailed);
        break;
      case Kind::Template:
        record.handle =
            AssetManager::LoadAssetAsync<engine::ScenodeTemplate>(key.key, onGet, onFailed);
        break;
      case Kind::Raw:
        record.handle = AssetManager::LoadRawAssetAsync(key.key, onGet, onFailed);
        break;
      case Kind::Ui:
        record.handle = AssetManager::GetUiPoolScenode(key.key, onGet, onFailed);
        break;
      case Kind::Atlas:
        record.handle =
            AssetManager::LoadSpriteAtlasAsync<engine::Sprite>(key.key, "gold", onGet, onFailed);
        break;
    }
    ASSERT_TRUE(record.handle);
    record.pool = record.handle->Pool().get();
    pools[record.pool] = record.handle->Pool();
  }

  void Delivered(std::size_t index, const engine::Ref<engine::Object>& object) {
    Record& record = *records[index];
    EXPECT_FALSE(record.recycled) << "delivered into a recycled handle";
    if (!record.instances || !object) return;
    const engine::InstanceId id = object.GetInstanceID();
    auto [it, added] = holders.emplace(id, index);
    EXPECT_TRUE(added) << "instance " << id << " handed to handles " << it->second << " and "
                       << index;
    record.held = id;
  }

  void Recycle(Record& record) {
    if (!record.recycled && record.held != 0) holders.erase(record.held);
    record.recycled = true;
    record.handle->Recycle();
  }

  // Each pool's use count is the number of its handles that hold a use.
  void CheckModel(int step) {
    std::map<AssetPoolBase*, int> expected;
    for (const auto& [pool, owner] : pools) expected[pool] = 0;
    for (const auto& record : records) {
      if (!record->recycled && !record->failed) ++expected[record->pool];
    }
    for (const auto& [pool, count] : expected) {
      ASSERT_EQ(pool->UseCount(), count) << "step " << step << " pool " << pool->AssetKey();
    }
  }

  void SetRandomKnob(std::mt19937& rng, const char* location) {
    const int roll = static_cast<int>(rng() % 100);
    if (roll < 60) {
      defaultPackage->SetLoadKnob(location, LoadKnob::AtOnce());
      rawPackage->SetLoadKnob(location, LoadKnob::AtOnce());
    } else if (roll < 85) {
      const int frames = 1 + static_cast<int>(rng() % 3);
      defaultPackage->SetLoadKnob(location, LoadKnob::AfterFrames(frames));
      rawPackage->SetLoadKnob(location, LoadKnob::AfterFrames(frames));
    } else {
      const int frames = static_cast<int>(rng() % 3);
      defaultPackage->SetLoadKnob(location, LoadKnob::Failing("knob failure", frames));
      rawPackage->SetLoadKnob(location, LoadKnob::Failing("knob failure", frames));
    }
  }

  std::vector<std::unique_ptr<Record>> records;
  std::map<AssetPoolBase*, std::shared_ptr<AssetPoolBase>> pools;  // kept to read the counts
  std::map<engine::InstanceId, std::size_t> holders;
};

TEST_P(PoolReferenceModelTest, RandomSequenceKeepsEveryCountTrue) {
  std::mt19937 rng(GetParam());
  constexpr int kSteps = 600;
  constexpr int kQuitAt = 450;
  auto pick = [&](auto& list) -> auto& { return list[rng() % std::size(list)]; };
  for (int step = 0; step < kSteps; ++step) {
    if (step == kQuitAt) engine::Application::quitting().Invoke();
    const int roll = static_cast<int>(rng() % 100);
    if (roll < 35) {
      const Key& key = pick(kKeys);
      if (rng() % 4 == 0) SetRandomKnob(rng, key.key);
      Get(key);
    } else if (roll < 60 || roll < 65) {
      // Recycle (and, for rolls 60..64, recycle one already recycled).
      std::vector<Record*> candidates;
      for (auto& record : records) {
        if (record->recycled == (roll >= 60)) candidates.push_back(record.get());
      }
      if (!candidates.empty()) Recycle(*pick(candidates));
    } else if (roll < 85) {
      Step();
    } else if (roll < 92) {
      SetRandomKnob(rng, pick(kKeys).key);
    } else if (roll < 98) {
      AssetManager::UnloadUnusedAssets();
    } else {
      AssetManager::Clear();
    }
    CheckModel(step);
    if (HasFatalFailure()) return;
  }
  for (auto& record : records) {
    if (!record->recycled) Recycle(*record);
  }
  Frames(5);  // lets every late delivery arrive
  CheckModel(kSteps);
  for (const auto& [pool, owner] : pools) EXPECT_EQ(pool->UseCount(), 0) << pool->AssetKey();
  EXPECT_TRUE(holders.empty());

  // Every operation goes back exactly once: the pools still known by the release, the
  // forgotten ones when their last handle goes.
  AssetManager::Clear();
  records.clear();
  pools.clear();
  EXPECT_EQ(loader->UnbalancedReleaseCounts(), std::vector<int>{});
  EXPECT_GT(loader->made.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PoolReferenceModelTest, ::testing::Values(1u, 7u, 2024u, 99991u));

}  // namespace
}  // namespace vg::assets
