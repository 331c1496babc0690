#include <gtest/gtest.h>

#include <algorithm>

#include "device/settings/ShaderPrecompileManager.h"
#include "device/support/DeviceAssetFixture.h"
#include "engine/render/ShaderVariantCollection.h"
#include "scripting/binding/Lua.h"

namespace vg::device::test {
namespace {

class ShaderPrecompileTest : public DeviceAssetTest {
 protected:
  void SetUp() override {
    DeviceAssetTest::SetUp();
    UsePackage({
        {"shaders/a", "ShaderVariantCollection", {{"m_VariantCount", 12}}, 2},
        {"shaders/b", "ShaderVariantCollection", {{"m_VariantCount", 3}}, 2},
        {"shaders/c", "ShaderVariantCollection", {{"m_VariantCount", 5}}, 1},
        {"shaders/slow", "ShaderVariantCollection", {{"m_VariantCount", 5}}, 6},
        {"shaders/broken", "ShaderVariantCollection", nlohmann::json::object(), 1, "bundle unreadable"},
    });
    manager = ShaderPrecompileManager::Instance();
  }

  static std::vector<std::string> WarmedUp() {
    std::vector<std::string> names;
    for (const auto& record : engine::ShaderVariantCollection::WarmUpHistory()) names.push_back(record.name);
    return names;
  }
  static std::int32_t Uses(const std::string& address) {
    return UseCountOf(address + assets::AssetTypeName<engine::ShaderVariantCollection>());
  }
  bool Logged(const std::string& line) const {
    auto lines = logs->Messages();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  ShaderPrecompileManager* manager = nullptr;
};

TEST_F(ShaderPrecompileTest, TheInstanceLivesOnItsOwnNodeAcrossScenes) {
  EXPECT_EQ(manager->node()->GetName(), "ShaderPrecompileManager");
  EXPECT_EQ(ShaderPrecompileManager::Instance(), manager);
  engine::Object::DestroyImmediate(manager->node());
  EXPECT_NE(ShaderPrecompileManager::Instance(), nullptr);
}

TEST_F(ShaderPrecompileTest, ThreeAddressesGiveTwoLoadsAndOneWaiting) {
  manager->AddSvcListToQueue({"shaders/a", "shaders/b", "shaders/c"});
  EXPECT_EQ(manager->currentLoadingCount(), 2);
  EXPECT_EQ(manager->GetQueueCount(), 1);  // running loads are not counted
  EXPECT_TRUE(manager->IsProcessing());
  EXPECT_TRUE(Logged("已添加 SVC 路径到队列: shaders/c, 待加载队列长度: 1"));
  EXPECT_EQ(Uses("shaders/c"), 0);  // not requested yet

  Frames(2);  // a and b arrive together; c starts as soon as one reports back
  EXPECT_EQ(Uses("shaders/c"), 1);
  Frames(6);
  EXPECT_FALSE(manager->IsProcessing());
  EXPECT_EQ(manager->currentLoadingCount(), 0);
  EXPECT_EQ(manager->compiledSvcList, (std::set<std::string>{"shaders/a", "shaders/b", "shaders/c"}));
  // Every collection went back to its pool after its warm-up.
  for (const char* address : {"shaders/a", "shaders/b", "shaders/c"}) EXPECT_EQ(Uses(address), 0) << address;
}

TEST_F(ShaderPrecompileTest, SteppedModeWarmsUpOneCollectionPerFrame) {
  manager->AddSvcListToQueue({"shaders/a", "shaders/b"});
  Frames(6);
  const auto& history = engine::ShaderVariantCollection::WarmUpHistory();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].frame, history[0].frame + 1);  // loaded in the same frame, warmed a frame apart
  EXPECT_EQ(WarmedUp(), (std::vector<std::string>{"a", "b"}));  // collections are named by their location's last part
}

TEST_F(ShaderPrecompileTest, ImmediateModeWarmsUpEverythingReadyAtOnce) {
  manager->isStepFrame = false;
  manager->AddSvcListToQueue({"shaders/a", "shaders/b"});
  Frames(6);
  const auto& history = engine::ShaderVariantCollection::WarmUpHistory();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].frame, history[0].frame);
}

TEST_F(ShaderPrecompileTest, RepeatsAreSkippedWithTheirReasons) {
  manager->AddSvcListToQueue({"shaders/a", "shaders/b", "shaders/c"});
  manager->AddSvcToQueue("shaders/a");
  manager->AddSvcToQueue("shaders/c");
  EXPECT_TRUE(Logged("SVC 正在加载中，跳过: shaders/a"));
  EXPECT_TRUE(Logged("SVC 已在待加载队列中，跳过: shaders/c"));
  Step();
  Step();  // a and b loaded: a warms up now, b waits in the compile queue
  manager->AddSvcToQueue("shaders/b");
  EXPECT_TRUE(Logged("SVC 已在编译队列中，跳过: shaders/b"));
  Frames(6);
  manager->AddSvcToQueue("shaders/a");
  EXPECT_TRUE(Logged("SVC 已编译完成，跳过: shaders/a"));
  EXPECT_EQ(WarmedUp().size(), 3u);

  manager->isPreCompiled = false;
  logs->Clear();
  manager->AddSvcToQueue("shaders/slow");
  manager->AddSvcListToQueue({"shaders/slow"});
  // The logger drops a line equal to the one before it.
  EXPECT_EQ(logs->Messages(), (std::vector<std::string>{"shader预编译未打开"}));
  EXPECT_EQ(manager->GetQueueCount(), 0);
  EXPECT_EQ(manager->currentLoadingCount(), 0);
}

// The scripts hand over a list and read the compiled addresses as a set {[address] = true}.
TEST_F(ShaderPrecompileTest, ScriptsHandOverAListAndReadTheCompiledSet) {
  scripting::LuaState lua;
  auto eval = [&](const std::string& expression) {
    lua.DoString("result = tostring(" + expression + ")", "eval");
    return lua.Global().Get<std::string>("result").value_or("<none>");
  };
  lua.DoString(R"(
    svc = ShaderPrecompileManager.Instance
    svc:AddSvcListToQueue({"shaders/a", "shaders/b", "shaders/c"})
    okBad, errBad = pcall(svc.AddSvcListToQueue, svc, {"shaders/slow", 3})
    svc:AddSvcListToQueue(nil)
  )", "warm-up");
  EXPECT_EQ(manager->currentLoadingCount(), 2);
  EXPECT_EQ(manager->GetQueueCount(), 1);
  EXPECT_EQ(eval("okBad"), "false");
  EXPECT_NE(eval("errBad").find("list of strings expected, entry 2 is a number"), std::string::npos);
  EXPECT_EQ(Uses("shaders/slow"), 0);  // a refused list accepts nothing
  EXPECT_TRUE(Logged("尝试添加空的 SVC 路径列表到队列"));

  Frames(8);
  EXPECT_EQ(WarmedUp(), (std::vector<std::string>{"a", "b", "c"}));
  lua.DoString(R"(
    local names = {}
    for address, member in pairs(svc.compiledSvcList) do names[#names + 1] = address .. "=" .. tostring(member) end
    table.sort(names)
    compiled = table.concat(names, " ")
  )", "read");
  EXPECT_EQ(eval("compiled"), "shaders/a=true shaders/b=true shaders/c=true");
  EXPECT_EQ(eval("svc:IsCompiled('shaders/b')"), "true");

  // Writing replaces the set: b may be warmed up again, a is still skipped.
  lua.DoString(R"(svc.compiledSvcList = {["shaders/a"] = true})", "write");
  EXPECT_EQ(manager->compiledSvcList, (std::set<std::string>{"shaders/a"}));
  lua.DoString(R"(svc:AddSvcListToQueue({"shaders/a", "shaders/b"}))", "again");
  EXPECT_TRUE(Logged("SVC 已编译完成，跳过: shaders/a"));
  Frames(4);
  EXPECT_EQ(WarmedUp(), (std::vector<std::string>{"a", "b", "c", "b"}));

  // The script bridge's four helpers act on the same instance.
  lua.DoString(R"(
    LuaHelper.SetPrecompileShaderStepFrame(false)
    LuaHelper.PrecompileShaderAddSvcList({"shaders/slow"})
    LuaHelper.SetPrecompileShaderEnable(false)
    LuaHelper.PrecompileShaderAddSvc("shaders/broken")
  )", "helpers");
  EXPECT_FALSE(manager->isStepFrame);
  EXPECT_FALSE(manager->isPreCompiled);
  EXPECT_EQ(Uses("shaders/slow"), 1);
  EXPECT_EQ(Uses("shaders/broken"), 0);
  EXPECT_TRUE(Logged("shader预编译未打开"));
}

TEST_F(ShaderPrecompileTest, EmptyInputWarnsOnTheEngineConsole) {
  manager->AddSvcToQueue("");
  manager->AddSvcListToQueue({});
  EXPECT_TRUE(Logged("尝试添加空的 SVC 路径到队列"));
  EXPECT_TRUE(Logged("尝试添加空的 SVC 路径列表到队列"));
  EXPECT_FALSE(manager->IsProcessing());
}

TEST_F(ShaderPrecompileTest, AFailedLoadFreesItsSlotAndStaysUnmarked) {
  manager->AddSvcListToQueue({"shaders/broken", "shaders/slow", "shaders/c"});
  Step();
  Step();  // broken fails after a frame: c takes its slot
  EXPECT_EQ(Uses("shaders/c"), 1);
  EXPECT_EQ(manager->compiledSvcList.count("shaders/broken"), 0u);
  Frames(8);
  EXPECT_EQ(manager->currentLoadingCount(), 0);
  EXPECT_EQ(WarmedUp(), (std::vector<std::string>{"c", "slow"}));
  // Unmarked: it may be asked for again.
  manager->AddSvcToQueue("shaders/broken");
  EXPECT_EQ(manager->currentLoadingCount(), 1);
}

TEST_F(ShaderPrecompileTest, ClearingDuringLoadsKeepsTheCountAtZeroAndTheCompiledList) {
  manager->AddSvcToQueue("shaders/c");
  Frames(4);
  ASSERT_EQ(manager->compiledSvcList.count("shaders/c"), 1u);

  manager->AddSvcListToQueue({"shaders/a", "shaders/b", "shaders/slow"});
  manager->ClearQueue();
  EXPECT_EQ(manager->currentLoadingCount(), 0);
  EXPECT_EQ(manager->GetQueueCount(), 0);
  EXPECT_EQ(manager->compiledSvcList.count("shaders/c"), 1u);
  // The loads under way went back to their pools; their late reports change nothing.
  EXPECT_EQ(Uses("shaders/a"), 0);
  EXPECT_EQ(Uses("shaders/b"), 0);
  for (int i = 0; i < 8; ++i) {
    Step();
    EXPECT_GE(manager->currentLoadingCount(), 0);
  }
  EXPECT_EQ(manager->currentLoadingCount(), 0);
  EXPECT_FALSE(manager->IsProcessing());
  EXPECT_EQ(WarmedUp(), (std::vector<std::string>{"c"}));

  // After the clear, three new addresses still run at most two loads.
  manager->AddSvcListToQueue({"shaders/a", "shaders/b", "shaders/slow"});
  EXPECT_LE(manager->currentLoadingCount(), 2);
  Frames(10);
  EXPECT_EQ(WarmedUp().size(), 4u);
  EXPECT_EQ(manager->currentLoadingCount(), 0);
  manager->AddSvcToQueue("shaders/c");
  EXPECT_TRUE(Logged("SVC 已编译完成，跳过: shaders/c"));
}

TEST_F(ShaderPrecompileTest, StopAndClearDuringASteppedWaitGivesTheCollectionBack) {
  manager->AddSvcListToQueue({"shaders/a", "shaders/b"});
  Step();
  Step();  // both loaded; a warmed up this frame and waits for the next
  ASSERT_EQ(WarmedUp().size(), 1u);
  ASSERT_EQ(Uses("shaders/a"), 1);
  manager->StopAndClear();
  EXPECT_EQ(Uses("shaders/a"), 0);
  EXPECT_EQ(Uses("shaders/b"), 0);
  EXPECT_FALSE(manager->IsProcessing());
  EXPECT_TRUE(Logged("已停止并清空 SVC 处理"));
  Frames(3);
  EXPECT_EQ(WarmedUp().size(), 1u);
}

}  // namespace
}  // namespace vg::device::test
