// Copying a live 200-node tree (Object::Instantiate) beside building the same tree from its JSON
// description (NodeBuilder, what a template instance costs). Each node carries a RectTransform
// and a LayoutElement with their registered fields; every copy is destroyed in the same
// iteration.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/loop/Runtime.h"
#include "engine/object/Object.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/Scenode.h"
#include "engine/time/Clock.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;

// Root, 10 children, 199 below the root in all: 200 nodes.
nlohmann::json TreeDescription() {
  auto node = [](const std::string& name) {
    return nlohmann::json{
        {"name", name},
        {"components",
         nlohmann::json::array(
             {{{"type", "RectTransform"}, {"m_SizeDelta", {{"x", 40}, {"y", 20}}}},
              {{"type", "LayoutElement"}, {"m_MinWidth", 10}, {"m_MinHeight", 5}}})}};
  };
  nlohmann::json root = node("Root");
  root["children"] = nlohmann::json::array();
  for (int branch = 0; branch < 10; ++branch) {
    nlohmann::json child = node("Branch" + std::to_string(branch));
    child["children"] = nlohmann::json::array();
    const int leaves = branch < 9 ? 19 : 18;
    for (int leaf = 0; leaf < leaves; ++leaf) child["children"].push_back(node("Leaf"));
    root["children"].push_back(std::move(child));
  }
  return root;
}

struct World {
  engine::FakeClock clock;
  engine::ScopedClock scoped{clock};
  engine::Runtime runtime;
  nlohmann::json description = TreeDescription();
  World() { engine::RegisterEngineTypes(); }
};

void BM_InstantiateTree(benchmark::State& state) {
  World world;
  engine::Ref<engine::Scenode> original =
      engine::NodeBuilder::Build(world.description, nullptr, "bench");
  for (auto _ : state) {
    engine::Ref<engine::Scenode> copy = engine::Object::Instantiate(original.Get());
    benchmark::DoNotOptimize(copy.GetInstanceID());
    engine::Object::DestroyImmediate(copy.Get());
    world.runtime.Objects().CollectDestroyed();
  }
}
BENCHMARK(BM_InstantiateTree);

void BM_NodeBuilderTree(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    engine::Ref<engine::Scenode> built = engine::NodeBuilder::Build(world.description, nullptr, "bench");
    benchmark::DoNotOptimize(built.GetInstanceID());
    engine::Object::DestroyImmediate(built.Get());
    world.runtime.Objects().CollectDestroyed();
  }
}
BENCHMARK(BM_NodeBuilderTree);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_InstantiateTree", "BM_NodeBuilderTree"})
