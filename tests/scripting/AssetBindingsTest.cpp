// The asset classes from Lua: a pooled template got, read and recycled, failures with their
// exception, the loader's scene handle, the scene preload, and handles used wrongly.
#include "ScriptingTest.h"

#include "assets/manager/AssetManager.h"
#include "support/FakePatchGate.h"
#include "engine/packages/PackageSystem.h"

namespace vg::test {
namespace {

// Maps each location to its bundle and type. Only patch.bundle has a group, patch_ui, which is the
// name the patch gate test holds back; the other bundles are never affected by that gate.
constexpr const char* kManifest = R"({"version": "1",
  "bundles": [{"name": "ui.bundle", "group": ""}, {"name": "scenes.bundle", "group": ""},
              {"name": "patch.bundle", "group": "patch_ui"}],
  "assets": [
    {"location": "test/ui/coin", "bundle": "ui.bundle", "type": "ScenodeTemplate"},
    {"location": "test/text/hello", "bundle": "ui.bundle", "type": "TextAsset"},
    {"location": "test/scenes/Main", "bundle": "scenes.bundle", "type": "Scene"},
    {"location": "test/scenes/Harbour", "bundle": "scenes.bundle", "type": "Scene"},
    {"location": "patch/ui/gem", "bundle": "patch.bundle", "type": "ScenodeTemplate"}]})";

// The names inside the bundles differ from the locations, so a check for "Coin" shows that the
// content was read and not just the path echoed.
constexpr const char* kUiBundle = R"({"assets": {
  "test/ui/coin": {"name": "Coin", "children": [{"name": "Icon"}]},
  "test/text/hello": {"m_Text": "hello"}}})";

constexpr const char* kScenesBundle = R"({"assets": {
  "test/scenes/Main": {"nodes": [{"name": "MainRoot"}]},
  "test/scenes/Harbour": {"nodes": [{"name": "HarbourRoot"}]}}})";

constexpr const char* kPatchBundle = R"({"assets": {"patch/ui/gem": {"name": "Gem"}}})";

// Gives each test a small package on disk, an initialised asset manager and a Lua state of its
// own. Callbacks in the scripts write what they see into the global table got, which the C++ side
// then reads back.
class AssetBindingsTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    content.Write("packages/DefaultPackage/manifest.json", kManifest);
    content.Write("packages/DefaultPackage/ui.bundle", kUiBundle);
    content.Write("packages/DefaultPackage/scenes.bundle", kScenesBundle);
    content.Write("packages/DefaultPackage/patch.bundle", kPatchBundle);
    // The manifest and bundles are written before the package is initialised, and the package
    // exists before the script below initialises the manager.
    engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    // Made after the fixture registered the classes, so that they are globals.
    state = std::make_unique<scripting::LuaState>();
    lua().DoString("AssetManager.Init(AssetManagerLoaderType.QexAsset) got = {}", "init");
  }
  void TearDown() override {
    // The state goes first, so that handles and callbacks held by scripts are let go while
    // everything the base fixture set up still stands.
    state.reset();
    // Removes the gate a test may have installed; it is static, so it would otherwise hold back
    // patch_ui in later tests too.
    assets::PatchGate::Install(nullptr);
    ScriptingTest::TearDown();
  }

  scripting::LuaState& lua() { return *state; }
  void Run(const std::string& chunk) { lua().DoString(chunk, "test"); }
  // The result comes back as text, which is why the checks compare with "nil", "true" or "1.0".
  std::string Value(const std::string& expression) { return Eval(lua(), expression); }

  std::unique_ptr<scripting::LuaState> state;
};

TEST_F(AssetBindingsTest, PooledTemplateIsGotReadAndRecycled) {
  // The callback can compare h with the global handle because it runs in a later frame, after the
  // assignment is done.
  Run(R"(
    handle = AssetManager.GetPoolScenode('test/ui/coin', function(h)
      got.name = h.Result.name
      got.same = (h == handle)
      got.done = h.IsDone
      got.status = h.Status
    end, function(e) got.failed = e.Message end))");
  EXPECT_EQ(Value("got.name"), "nil") << "the template arrives with the next frame";
  Frames(2);
  EXPECT_EQ(Value("got.name"), "Coin");
  EXPECT_EQ(Value("got.same"), "true");
  EXPECT_EQ(Value("got.done"), "true");
  EXPECT_EQ(Value("got.status"), "1");
  EXPECT_EQ(Value("got.failed"), "nil");
  // TryGetPoolCount wants the location with Scenode appended, while GetScenodePoolCount further
  // down takes the plain location. The second result of TryGetPoolCount is the number of uses: 1
  // while the handle is out, 0 once it is recycled.
  EXPECT_EQ(Value("select(3, AssetManager.TryGetPoolCount('test/ui/coinScenode'))"), "1");
  EXPECT_EQ(Value("select(2, AssetManager.TryGetPoolCount('test/ui/coinScenode'))"), "1");

  // The second Recycle must change nothing. If it counted again, the uses would drop below zero
  // and no longer match the instances handed out.
  Run("handle:Recycle() handle:Recycle()");
  EXPECT_EQ(Value("select(2, AssetManager.TryGetPoolCount('test/ui/coinScenode'))"), "0")
      << "the use is given back once";
  EXPECT_EQ(Value("AssetManager.GetScenodePoolCount('test/ui/coin')"), "1");

  // No frame passes before the check, so the callback runs inside GetPoolScenode. The global again
  // is not assigned yet at that moment, hence the callback uses only its argument h.
  Run("again = AssetManager.GetPoolScenode('test/ui/coin', function(h) got.again = h.Result.name end)");
  EXPECT_EQ(Value("got.again"), "Coin") << "an idle instance is delivered within the call";
  // Recycle can take a callback, which is given the node that goes back and can still read its
  // name.
  Run("again:Recycle(function(node) got.recycled = node.name end)");
  EXPECT_EQ(Value("got.recycled"), "Coin");
}

TEST_F(AssetBindingsTest, FailureReachesLuaAsAnExceptionTheDownloadCentreTakesBack) {
  std::shared_ptr<FakePatchGate> gate = FakePatchGate::Install({"patch_ui"});
  // The gate refuses the group, so the failure callback runs within this call and the checks
  // follow without a frame in between.
  Run(R"(
    gem = AssetManager.GetPoolScenode('patch/ui/gem', nil, function(e)
      got.message = e.Message
      got.patch = e.PatchName
      got.key = e.AssetKey
      got.isPatch = e.IsPatchNotPrepared
      got.exception = e
    end))");
  EXPECT_EQ(Value("got.message"), "Patch patch_ui Not Prepared!!");
  EXPECT_EQ(Value("got.patch"), "patch_ui");
  EXPECT_EQ(Value("got.key"), "patch/ui/gem");
  EXPECT_EQ(Value("got.isPatch"), "true");
  EXPECT_EQ(Value("AssetManager.QueryPkgGroupName('patch/ui/gem')"), "patch_ui");
  EXPECT_EQ(Value("AssetManager.CheckPatchPrepared('patch/ui/gem')"), "false");

  // Forgets the requests made so far, so that only the one caused by TryOpenDownloadCenter is
  // compared.
  gate->requests.clear();
  // The exception kept by the script is passed back to C++ and still carries its patch name, which
  // is what the download centre is asked for.
  Run("AssetManager.TryOpenDownloadCenter(got.exception)");
  EXPECT_EQ(gate->requests, std::vector<std::string>{"patch_ui"});

  // _onFailed works as a property holding a function: it can be assigned, read back and called
  // from Lua. Called without an argument it builds an exception with a fixed message, and
  // assigning nil clears it.
  Run("gem._onFailed = function(e) got.second = e end");
  EXPECT_EQ(Value("type(gem._onFailed)"), "function");
  Run("gem._onFailed(got.exception)");
  EXPECT_EQ(Value("got.second.PatchName"), "patch_ui");
  Run("gem._onFailed() gem._onFailed = nil");
  EXPECT_EQ(Value("got.second.Message"), "failure raised by a script");
  EXPECT_EQ(Value("gem._onFailed"), "nil");
  Run("gem:Recycle()");
}

TEST_F(AssetBindingsTest, LuaErrorInACallbackIsLoggedAndTheLoadGoesOn) {
  // Both handles wait for the same template when the frame delivers it. The error of the first
  // callback must stay within that callback, or b would never be served.
  Run(R"(
    a = AssetManager.GetPoolScenode('test/ui/coin', function(h) error('script bug') end)
    b = AssetManager.GetPoolScenode('test/ui/coin', function(h) got.b = h.Result.name end))");
  Frames(2);
  EXPECT_EQ(Value("got.b"), "Coin") << "the second waiting handle is still served";
  EXPECT_TRUE(logs->Contains("script bug"));
  Run("a:Recycle() b:Recycle()");
}

TEST_F(AssetBindingsTest, HandlesUsedWronglyAreLuaErrors) {
  // Recycle is taken out as a plain function so that it can be called with nil. Written as
  // h:Recycle() on a nil h, Lua itself would raise before the binding was reached.
  Run("h = AssetManager.GetPoolScenode('test/ui/coin') recycle = h.Recycle");
  EXPECT_EQ(Value("select(1, pcall(recycle, nil))"), "true") << "Recycle of nothing does nothing";
  // Lua turns numbers into strings readily, but the binding does not: 42 is refused as a location,
  // and so is the entry 7 in the scene list below.
  EXPECT_EQ(Value("select(1, pcall(AssetManager.GetPoolScenode, 42))"), "false");
  EXPECT_EQ(Value("select(1, pcall(function() h.Result = 1 end))"), "false");
  EXPECT_EQ(Value("select(1, pcall(SceneManager.PreloadScenes, {'a', 7}))"), "false");
  // An empty location is no error; the caller gets nil in place of a handle.
  EXPECT_EQ(Value("AssetManager.LoadTextAssetAsync('', nil) == nil"), "true");
  // Recycled before any frame has run, so the handle is given back while its load is still under
  // way.
  Run("h:Recycle()");
}

TEST_F(AssetBindingsTest, ScenePreloadAndTheLoaderSceneHandle) {
  // Progress is read twice: right after the call, where nothing has loaded yet (0.0), and inside
  // the completion callback, where it must already be 1.0.
  Run(R"(
    SceneManager.PreloadScenes({'test/scenes/Main', 'test/scenes/Harbour'}, function()
      got.preloaded = SceneManager.progress()
    end)
    got.during = SceneManager.progress())");
  EXPECT_EQ(Value("got.during"), "0.0");
  Frames(4);
  EXPECT_EQ(Value("got.preloaded"), "1.0");
  EXPECT_EQ(Value("SceneManager.CurenetSceneName()"), "Main");
  EXPECT_EQ(Value("SceneManager.isPreloading()"), "false");
  EXPECT_EQ(Value("SceneManager.SwitchScene('test/scenes/Harbour', 'Harbour')"), "false");

  // Two callbacks hang on one load: the one given to the call and one registered later. The second
  // reads the global scene, which is set by then because the load ends in a later frame.
  Run(R"(
    scene = AssetManager.LoadSceneAssetAsync('test/scenes/Main', LoadSceneMode.Additive,
      function(h) got.loaded = h.coreHandle.SceneName end)
    scene:RegistCompleteHandle(function() got.completed = scene.IsDone end))");
  Frames(2);
  EXPECT_EQ(Value("got.loaded"), "Main");
  EXPECT_EQ(Value("got.completed"), "true");
  EXPECT_EQ(Value("scene.Status"), "1");
  // The scene is unloaded through the core handle before the loader's handle is released; after
  // the release the handle still answers IsValid, with false.
  Run("scene.coreHandle:UnloadScene() scene:Release()");
  EXPECT_EQ(Value("scene.IsValid"), "false");
}

TEST_F(AssetBindingsTest, TextUnmanagedInstancesAndTheRegistries) {
  // The two kinds of callback differ: the text callback receives the handle and reads Result, the
  // unmanaged one receives the node itself.
  Run(R"(
    text = AssetManager.LoadTextAssetAsync('test/text/hello', function(h) got.text = h.Result.text end)
    node = AssetManager.GetUnmanagedScenode('test/ui/coin', function(n) got.node = n.name end))");
  Frames(2);
  EXPECT_EQ(Value("got.text"), "hello");
  EXPECT_EQ(Value("got.node"), "Coin");
  EXPECT_EQ(Value("node.IsDone"), "true");
  // Both uses are given back first, which leaves something unused for UnloadUnusedAssets to count,
  // so it must return at least 1.
  Run("node:Release() text:Recycle()");
  EXPECT_EQ(Value("node.IsDone"), "false");
  EXPECT_EQ(Value("AssetManager.UnloadUnusedAssets() >= 1"), "true");

  // Nothing is read back here; the line passes if none of the calls raises an error, since
  // DoString would report it.
  Run("mgr = AssetLoaderMgr.Ins() mgr:Regist() mgr:UnloadUnusedAssets()");
  EXPECT_EQ(Value("AssetManager.IsInitialized()"), "true");
  EXPECT_EQ(Value("AssetManager.IsPackageReady('DefaultPackage')"), "true");
  // Only the last four characters are compared, so the test does not depend on the directory in
  // front of them.
  EXPECT_EQ(Value("BundleDefine.BUNDLE_DIR():sub(-4)"), "/Qex");
  EXPECT_EQ(Value("type(AssetManager.DebugString())"), "string");
  EXPECT_EQ(Value("AssetManager.TrimPools(0, 0).RequestedBytes"), "0");
}

}  // namespace
}  // namespace vg::test
