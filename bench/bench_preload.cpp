// The script and configuration preload: `require` of 6 000 scripts of about 8 KB served on demand
// by the preload store from the packages (load, hand to Lua, compile, drop), beside reading the
// same bytes from files and compiling them with luaL_loadbuffer; and one tag preload of 2 000
// text assets (one bundle-wide load into a name-to-bytes map), beside a plain copy of the same
// bytes into a map.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/packages/AssetPackage.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Scenode.h"
#include "core/startup/GameManager.h"
#include "scripting/preload/PreloadConfigs.h"
#include "startup/procedures/PreloadProcessor.h"
#include "support/AssetBenchRuntime.h"

namespace {

constexpr int kScripts = 6000;
constexpr int kConfigs = 2000;
constexpr std::size_t kScriptBytes = 8 * 1024;

// Adds one-line functions until the text reaches kScriptBytes, so each script is slightly longer
// than 8 KB. The script number is used as a factor in every function, which makes the texts differ
// from script to script.
std::string ScriptText(int i) {
  std::string text = "local M = {}\n";
  int line = 0;
  while (text.size() < kScriptBytes) {
    text += "function M.f" + std::to_string(line++) + "(a, b) return a * " + std::to_string(i) + " + b end\n";
  }
  return text + "return M\n";
}

// The package: every script under its module name, every configuration tagged "configs".
struct Content {
  std::string manifest;
  std::string bundle;
  std::vector<std::string> scripts;
  std::vector<std::string> configs;
};

// Lists scripts and configurations in one manifest, but puts only the script payloads into
// `bundle`. The configuration texts stay in `configs`, and the fixture writes them out as the
// second bundle.
Content MakeContent() {
  Content c;
  nlohmann::json assets = nlohmann::json::array();
  nlohmann::json payloads = nlohmann::json::object();
  for (int i = 0; i < kScripts; ++i) {
    const std::string name = "mod.script" + std::to_string(i);
    c.scripts.push_back(ScriptText(i));
    assets.push_back({{"location", name}, {"bundle", "bench.bundle"}, {"type", "TextAsset"}, {"test", {{"frames", 0}}}});
    payloads[name] = {{"m_Text", c.scripts.back()}};
  }
  for (int i = 0; i < kConfigs; ++i) {
    const std::string name = "configs/table" + std::to_string(i);
    // 2048 copies of one letter, chosen by the number modulo 26: table 0 is all 'a', table 27 all
    // 'b'.
    c.configs.push_back(std::string(2048, static_cast<char>('a' + i % 26)));
    assets.push_back({{"location", name}, {"bundle", "configs.bundle"}, {"type", "TextAsset"}, {"test", {{"frames", 0}}}});
  }
  // The tag is set on configs.bundle as a whole, not on the single assets, and bench.bundle has
  // none. The asset entries refer to these bundles by name, so the names must match.
  nlohmann::json manifest = {{"version", "1"},
                             {"bundles", {{{"name", "bench.bundle"}, {"group", ""}},
                                          {{"name", "configs.bundle"}, {"group", ""}, {"tags", {"configs"}}}}},
                             {"assets", assets}};
  c.manifest = manifest.dump();
  c.bundle = nlohmann::json{{"assets", payloads}}.dump();
  return c;
}

// Made once and then kept, since generating and dumping about 48 MB of script text for each
// fixture would be slow. The fixtures only read it.
const Content& TheContent() {
  static const Content content = MakeContent();
  return content;
}

class Fixture {
 public:
  // m_Runtime is constructed before the body runs, and the body depends on that: it asks for the
  // content path and writes into the package folder, which an ofstream would not create by itself.
  Fixture() : m_Runtime("preload", TheContent().manifest, TheContent().bundle) {
    nlohmann::json payloads = nlohmann::json::object();
    for (int i = 0; i < kConfigs; ++i) {
      payloads["configs/table" + std::to_string(i)] = {{"m_Text", TheContent().configs[i]}};
    }
    const std::string folder = vg::engine::DataFolders::ContentPath() + "/packages/DefaultPackage";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything can load it.
    std::ofstream(folder + "/configs.bundle") << nlohmann::json{{"assets", payloads}}.dump();
    m_Files = std::filesystem::path(vg::engine::DataFolders::ContentPath()) / "plain";
    std::filesystem::create_directories(m_Files);
    // Plain copies of the same scripts, read by the reference benchmark without going through the
    // packages.
    for (int i = 0; i < kScripts; ++i) {
      std::ofstream(m_Files / ("script" + std::to_string(i) + ".lua"), std::ios::binary) << TheContent().scripts[i];
    }
  }
  const std::filesystem::path& files() const { return m_Files; }

 private:
  vg::bench::AssetBenchRuntime m_Runtime;
  std::filesystem::path m_Files;
};

void BM_RequireThroughStore(benchmark::State& state) {
  Fixture fixture;
  auto& store = vg::scripting::PreloadConfigs::Instance();
  lua_State* L = luaL_newstate();
  for (auto _ : state) {
    for (int i = 0; i < kScripts; ++i) {
      const std::string name = "mod.script" + std::to_string(i);
      std::optional<std::string> bytes = store.GetLuaData(name);
      // The empty check comes first, so a missing script is never dereferenced. luaL_loadbuffer
      // compiles the chunk without running it and leaves either the function or an error message
      // on the stack.
      if (!bytes || luaL_loadbuffer(L, bytes->data(), bytes->size(), name.c_str()) != LUA_OK) {
        state.SkipWithError("load failed");
        break;
      }
      // Drops the compiled chunk; otherwise the Lua stack would grow by one slot per script, 6000
      // in a pass.
      lua_pop(L, 1);
      // The bytes are dropped straight after compiling, so the store does not pile up all the
      // scripts during a pass.
      store.RemoveLuaData(name);
    }
    // Each pass starts from unloaded bundles, as a start-up does.
    vg::engine::PackageSystem::Get().GetPackage("DefaultPackage")->UnloadUnusedAssetsAsync(100)->WaitForAsyncComplete();
  }
  lua_close(L);
  state.SetItemsProcessed(state.iterations() * kScripts);
}
BENCHMARK(BM_RequireThroughStore)->Unit(benchmark::kMillisecond);

void BM_RequireReference_FileAndLoadBuffer(benchmark::State& state) {
  Fixture fixture;
  // One state serves all passes, as in the store benchmark, so creating it is not part of the
  // timing.
  lua_State* L = luaL_newstate();
  for (auto _ : state) {
    for (int i = 0; i < kScripts; ++i) {
      std::ifstream in(fixture.files() / ("script" + std::to_string(i) + ".lua"), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      const std::string text = bytes.str();
      if (luaL_loadbuffer(L, text.data(), text.size(), "script") != LUA_OK) {
        state.SkipWithError("load failed");
        break;
      }
      lua_pop(L, 1);
    }
  }
  lua_close(L);
  state.SetItemsProcessed(state.iterations() * kScripts);
}
BENCHMARK(BM_RequireReference_FileAndLoadBuffer)->Unit(benchmark::kMillisecond);

void BM_TagPreload(benchmark::State& state) {
  Fixture fixture;
  // The routine needs a component to run on, and this one serves only as its host.
  auto* host = vg::engine::Scenode::Create("Host")->AddComponent<vg::core::GameManager>("NoSettings");
  auto& processor = vg::startup::KR::PreloadProcessor::Instance();
  std::size_t entries = 0;
  for (auto _ : state) {
    // The callback stores the size of the loaded map, or 0 when it gets a null map, so that a
    // failed preload shows up in the check after the loop.
    host->StartRoutine(processor.ProcessPreloadAsync(
        {"configs"}, [&](const std::string&, vg::startup::KR::PreloadProcessor::ObjectMap* objs) {
          entries = objs ? objs->size() : 0;
        },
        {}));
    // The tag is released before unused assets are unloaded, so that the preload no longer holds
    // them when the package looks for what it can drop. The next pass then has to load them again.
    processor.Release("configs");
    vg::engine::PackageSystem::Get().GetPackage("DefaultPackage")->UnloadUnusedAssetsAsync(100)->WaitForAsyncComplete();
  }
  // Checks the count left by the last pass, which must be 2000.
  if (entries != kConfigs) state.SkipWithError("not every asset was preloaded");
  state.SetItemsProcessed(state.iterations() * kConfigs);
}
BENCHMARK(BM_TagPreload)->Unit(benchmark::kMillisecond);

// Needs no fixture, because it copies straight from the generated texts in memory and touches
// neither packages nor files.
void BM_TagPreloadReference_PlainCopy(benchmark::State& state) {
  const Content& content = TheContent();
  for (auto _ : state) {
    // The map is created inside the loop, so building and freeing it both count towards each pass.
    std::map<std::string, std::string, std::less<>> map;
    // Each insert copies 2048 bytes, which makes 4,096,000 bytes of text per pass.
    for (int i = 0; i < kConfigs; ++i) map.insert_or_assign("table" + std::to_string(i), content.configs[i]);
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * kConfigs);
}
BENCHMARK(BM_TagPreloadReference_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
