// Loads from a package through the real frame loop: each load kind, the knob's three endings,
// completion subscribers, release, priorities, unloading unused bundles and persistent copies.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/object/TypeRegistry.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Loads assets, raw files and scenes from a small package that the fixture writes to disk before
// each test. The manifest maps a location to a bundle and a type, the bundle holds the content as
// JSON, and a load operation completes in the frame loop, on a blocking wait or at once through
// the knob. A persistent copy takes precedence over the built-in file of the same name. Files must
// be written before the package reads them: the manifest during initialisation, a bundle at its
// first load. Operations hold on to their bundles until they are released, which decides what can
// be unloaded.
class CoinBehaviour final : public Behaviour {
 public:
  int m_Value = 0;
};

// The tests depend on these details: two text assets and a material share a bundle, one bundle has
// a group, and one scene has a name of its own. The declared sizes are what the memory queries
// must return. For the raw file the bundle name is the file itself.
constexpr const char* kManifest = R"({"version": "1",
  "bundles": [{"name": "text.bundle", "group": ""},
              {"name": "ui.bundle", "group": "patch_ui"},
              {"name": "scenes.bundle", "group": ""},
              {"name": "secret.bundle", "group": "", "encrypted": true},
              {"name": "raw/notes.txt", "group": ""}],
  "assets": [
    {"location": "firstpkg/text/hello", "bundle": "text.bundle", "type": "TextAsset", "memorySize": 100},
    {"location": "firstpkg/text/bye", "bundle": "text.bundle", "type": "TextAsset", "memorySize": 40},
    {"location": "firstpkg/text/mat", "bundle": "text.bundle", "type": "Material"},
    {"location": "ui/atlas", "bundle": "ui.bundle", "type": "Sprite", "memorySize": 64},
    {"location": "ui/coin", "bundle": "ui.bundle", "type": "ScenodeTemplate", "memorySize": 2048},
    {"location": "scenes/Main", "bundle": "scenes.bundle", "type": "Scene"},
    {"location": "scenes/extra", "bundle": "scenes.bundle", "type": "Scene", "name": "Extra"},
    {"location": "secret/text", "bundle": "secret.bundle", "type": "TextAsset"},
    {"location": "raw/notes", "bundle": "raw/notes.txt", "type": "RawFile"}]})";

constexpr const char* kTextBundle = R"({"assets": {
  "firstpkg/text/hello": {"m_Text": "hello"},
  "firstpkg/text/bye": {"m_Text": "bye"},
  "firstpkg/text/mat": {"m_Shader": "UI/Default", "m_Textures": {"_BaseMap": "a.png"}}}})";

// The text asset stands between the two sprites, so a filter by type must skip it and still keep
// the order gold, gem.
constexpr const char* kUiBundle = R"({"assets": {
  "ui/atlas": {"m_Texture": "atlas.png", "m_Width": 64, "m_Height": 64, "subAssets": [
    {"type": "Sprite", "name": "gold", "m_Width": 16},
    {"type": "TextAsset", "name": "note", "m_Text": "x"},
    {"type": "Sprite", "name": "gem", "m_Width": 8}]},
  "ui/coin": {"name": "Coin", "components": [{"type": "PackageTestCoin", "m_Value": 7}],
              "children": [{"name": "Icon"}]}}})";

constexpr const char* kSceneBundle = R"({"assets": {
  "scenes/Main": {"nodes": [{"name": "MainRoot"}]},
  "scenes/extra": {"nodes": [{"name": "ExtraRoot"}]}}})";

// Each test gets fresh package files, so it may overwrite them. Built-in files live below the
// content folder, persistent copies below the data folder.
class AssetPackageTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The template in ui.bundle names its component by this string, and the registered field is
    // what lets m_Value be filled from the JSON.
    TypeRegistry::Instance()
        .Register<CoinBehaviour, Behaviour>("PackageTestCoin")
        .Field("m_Value", &CoinBehaviour::m_Value);
    WritePackageFile("manifest.json", kManifest);
    WritePackageFile("text.bundle", kTextBundle);
    WritePackageFile("ui.bundle", kUiBundle);
    WritePackageFile("scenes.bundle", kSceneBundle);
    WritePackageFile("secret.bundle", "not json: only the decryption service can read it");
    // The length has to be given because of the zero byte in the middle: 4 + 1 + 5 = 10. Built
    // from the literal alone, the string would end after "line".
    WritePackageFile("raw/notes.txt", std::string("line\0bytes", 10));
  }
  void WritePackageFile(const std::string& file, const std::string& text) {
    content.Write("packages/DefaultPackage/" + file, text);
  }
  void WritePersistentFile(const std::string& file, const std::string& text) {
    data.Write("persistent/Qex/DefaultPackage/" + file, text);
  }
  // Initialisation reads the manifest, so a test that wants another manifest has to write it
  // before calling this.
  std::shared_ptr<AssetPackage> Package() {
    auto package = PackageSystem::Get().CreatePackage("DefaultPackage");
    package->InitializeAsync();
    return package;
  }
};

TEST_F(AssetPackageTest, InitialisationReadsTheManifestAtOnce) {
  auto package = Package();
  EXPECT_EQ(package->InitializeStatus(), OperationStatus::Succeeded);
  EXPECT_TRUE(package->IsValid());
  EXPECT_TRUE(package->CheckLocationValid("ui/coin"));
  EXPECT_FALSE(package->CheckLocationValid("ui/none"));
  EXPECT_EQ(package->GetGroupName("ui/coin"), "patch_ui");
  EXPECT_EQ(package->GetGroupName("firstpkg/text/hello"), "");
  // An unknown location gives the same empty string as an asset without a group.
  // CheckLocationValid is the way to tell them apart.
  EXPECT_EQ(package->GetGroupName("ui/none"), "");
}

TEST_F(AssetPackageTest, APackageWithoutManifestFailsToInitialiseAndRefusesLoads) {
  auto package = PackageSystem::Get().CreatePackage("RawPackage");
  // The failure is known as soon as the call returns. Later loads are refused at once too, with an
  // operation that has failed and not with a null pointer.
  auto init = package->InitializeAsync();
  EXPECT_EQ(init->Status(), OperationStatus::Failed);
  EXPECT_NE(init->Error().find("manifest"), std::string::npos);
  EXPECT_FALSE(package->IsValid());
  auto load = package->LoadRawFileAsync("raw/notes");
  EXPECT_EQ(load->Status(), OperationStatus::Failed);
  EXPECT_NE(load->Error().find("not initialized"), std::string::npos);
}

TEST_F(AssetPackageTest, TypedAssetsAreSharedAndCarryTheirDeclaredSize) {
  auto package = Package();
  auto first = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  // Without a knob a load takes one frame, even for a small local file, so callers cannot come to
  // rely on an immediate result.
  EXPECT_FALSE(first->IsDone());  // one frame by default
  Step();
  ASSERT_EQ(first->Status(), OperationStatus::Succeeded);
  Ref<TextAsset> text = first->AssetAs<TextAsset>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello");
  // The size is the memorySize of the manifest and not the five bytes of text.
  EXPECT_EQ(RuntimeMemory::SizeOf(text.Get()), 100);
  auto again = package->LoadAssetAsync(std::string("firstpkg/text/hello"), nullptr);
  // Completes the operation inside the call, without a frame being stepped.
  again->WaitForAsyncComplete();
  // A second load gives the same object, also when no type was asked for.
  EXPECT_EQ(again->Asset(), Ref<Object>(text));

  auto material = package->LoadAssetAsync<Material>("firstpkg/text/mat");
  material->WaitForAsyncComplete();
  ASSERT_TRUE(material->AssetAs<Material>());
  EXPECT_EQ(material->AssetAs<Material>()->m_Textures.at("_BaseMap"), "a.png");
}

TEST_F(AssetPackageTest, AnAssetOfAnotherTypeOrUnknownLocationFails) {
  auto package = Package();
  auto wrong = package->LoadAssetAsync<Sprite>("firstpkg/text/hello");
  wrong->WaitForAsyncComplete();
  EXPECT_EQ(wrong->Status(), OperationStatus::Failed);
  // The asset exists but has another type, which is found out while loading; the message names the
  // type wanted. The unknown location below fails without any wait.
  EXPECT_NE(wrong->Error().find("not a Sprite"), std::string::npos);
  auto unknown = package->LoadAssetAsync<TextAsset>("nowhere");
  EXPECT_EQ(unknown->Status(), OperationStatus::Failed);
}

TEST_F(AssetPackageTest, SubAssetsAndAllAssetsOfATypeInABundle) {
  auto package = Package();
  auto sprites = package->LoadSubAssetsAsync("ui/atlas", TypeRegistry::Instance().Find<Sprite>());
  auto everything = package->LoadSubAssetsAsync("ui/atlas");
  auto texts = package->LoadAllAssetsAsync("firstpkg/text/bye", TypeRegistry::Instance().Find<TextAsset>());
  Step();
  // The atlas lists three sub-assets: asking for sprites gives two, asking for no type gives all
  // three. Their order is that of the bundle.
  ASSERT_EQ(sprites->SubAssets().size(), 2u);
  EXPECT_EQ(sprites->SubAssets()[0]->GetName(), "gold");
  EXPECT_EQ(sprites->SubAssets()[1].As<Sprite>()->m_Width, 8);
  // The sub-asset reports 64, the size declared for the atlas it belongs to.
  EXPECT_EQ(RuntimeMemory::SizeOf(sprites->SubAssets()[0].Get()), 64);
  EXPECT_EQ(everything->SubAssets().size(), 3u);
  // The location only selects the bundle here. Asking with "bye" returns "hello" too, and in
  // bundle order.
  ASSERT_EQ(texts->AllAssets().size(), 2u);  // the material of the bundle is left out
  EXPECT_EQ(texts->AllAssets()[0].As<TextAsset>()->text(), "hello");
  EXPECT_EQ(texts->AllAssets()[1].As<TextAsset>()->text(), "bye");
}

TEST_F(AssetPackageTest, TemplatesInstantiateWithTheirComponentsAndSize) {
  auto package = Package();
  auto load = package->LoadAssetAsync<ScenodeTemplate>("ui/coin");
  load->WaitForAsyncComplete();
  Ref<ScenodeTemplate> coin = load->AssetAs<ScenodeTemplate>();
  ASSERT_TRUE(coin);
  Ref<Scenode> parent = Scenode::Create("Parent");
  Ref<Scenode> a = coin->Instantiate(parent.Get());
  Ref<Scenode> b = coin->Instantiate();
  ASSERT_TRUE(a && b);
  // Every call builds a new node tree, with or without a parent. Each copy reports the declared
  // size of 2048.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->parent(), parent.Get());
  EXPECT_EQ(a->GetName(), "Coin");
  ASSERT_NE(a->GetComponent<CoinBehaviour>(), nullptr);
  EXPECT_EQ(a->GetComponent<CoinBehaviour>()->m_Value, 7);
  EXPECT_NE(a->FindChild("Icon"), nullptr);
  EXPECT_EQ(RuntimeMemory::SizeOf(b.Get()), 2048);
}

TEST_F(AssetPackageTest, RawFilesGiveTheirPathBytesAndText) {
  auto package = Package();
  auto raw = package->LoadRawFileAsync("raw/notes");
  raw->WaitForAsyncComplete();
  ASSERT_EQ(raw->Status(), OperationStatus::Succeeded) << raw->Error();
  EXPECT_EQ(raw->FilePath(), content.Join("packages/DefaultPackage/raw/notes.txt"));
  // The zero byte must survive, so the text is compared with its explicit length of 10.
  EXPECT_EQ(raw->FileText(), std::string("line\0bytes", 10));
  EXPECT_EQ(raw->FileData().size(), 10u);
  auto notRaw = package->LoadRawFileAsync("firstpkg/text/hello");
  notRaw->WaitForAsyncComplete();
  EXPECT_EQ(notRaw->Status(), OperationStatus::Failed);
}

TEST_F(AssetPackageTest, ScenesLoadSingleAndAdditive) {
  auto package = Package();
  auto main = package->LoadSceneAsync("scenes/Main", LoadSceneMode::Single);
  Step();
  ASSERT_EQ(main->Status(), OperationStatus::Succeeded) << main->Error();
  // The manifest gives this scene no name, so the last part of its location is used. The other one
  // is declared as "Extra" although its location ends in "extra".
  EXPECT_EQ(main->SceneName(), "Main");
  EXPECT_EQ(SceneManager::Current().GetActiveScene(), main->GetScene());
  auto extra = package->LoadSceneAsync("scenes/extra", LoadSceneMode::Additive);
  Step();
  ASSERT_TRUE(extra->GetScene().isLoaded());
  EXPECT_EQ(extra->SceneName(), "Extra");
  EXPECT_EQ(SceneManager::Current().sceneCount(), 2);
  EXPECT_EQ(SceneManager::Current().GetActiveScene(), main->GetScene());  // additive keeps it
  EXPECT_TRUE(Scenode::Find("ExtraRoot"));
  EXPECT_TRUE(extra->UnloadScene());
  // The nodes of the scene are gone without another frame. The second unload returns false, as
  // there is nothing left to unload.
  EXPECT_FALSE(Scenode::Find("ExtraRoot"));
  EXPECT_FALSE(extra->UnloadScene());
}

TEST_F(AssetPackageTest, TheKnobEndsALoadAtOnceAfterFramesOrWithAFailure) {
  auto package = Package();
  package->SetLoadKnob("firstpkg/text/hello", LoadKnob::AtOnce());
  package->SetLoadKnob("firstpkg/text/bye", LoadKnob::AfterFrames(3));
  package->SetLoadKnob("firstpkg/text/mat", LoadKnob::Failing("disk on fire"));
  // The knobs are set before the loads start. The first and the third load are finished when the
  // calls return, so they can be checked before any frame.
  auto now = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  auto later = package->LoadAssetAsync<TextAsset>("firstpkg/text/bye");
  auto failing = package->LoadAssetAsync<Material>("firstpkg/text/mat");
  EXPECT_EQ(now->Status(), OperationStatus::Succeeded);
  EXPECT_EQ(failing->Status(), OperationStatus::Failed);
  EXPECT_EQ(failing->Error(), "disk on fire");
  EXPECT_FALSE(failing->Asset());
  Frames(2);
  EXPECT_EQ(later->Status(), OperationStatus::Processing);
  // Progress counts the frames: after two of three it is 2/3, and the third completes the load.
  EXPECT_FLOAT_EQ(later->Progress(), 2.0f / 3.0f);
  Step();
  EXPECT_EQ(later->Status(), OperationStatus::Succeeded);
  EXPECT_FLOAT_EQ(later->Progress(), 1.0f);
}

TEST_F(AssetPackageTest, SubscribersRunOnceLateOnesAtOnceAndNoneAfterRelease) {
  auto package = Package();
  auto load = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  int calls = 0;
  EXPECT_TRUE(load->OnCompleted([&] { ++calls; }));
  Frames(2);
  EXPECT_EQ(calls, 1);
  bool late = false;
  // The operation is already complete, so the callback runs inside this call and not in a later
  // frame.
  EXPECT_TRUE(load->OnCompleted([&] { late = true; }));
  EXPECT_TRUE(late);

  load->Release();
  EXPECT_FALSE(load->IsValid());
  // After the release a subscription is refused: the call returns false, the callback is not run
  // and the log says why.
  EXPECT_FALSE(load->OnCompleted([&] { ++calls; }));
  EXPECT_TRUE(logs->Contains("has been released"));

  auto pending = package->LoadAssetAsync<TextAsset>("firstpkg/text/bye");
  pending->OnCompleted([&] { ++calls; });
  // Released before it completed. Its subscriber must stay silent in the following frames, so the
  // count remains 1, and the operation ends as failed.
  pending->Release();
  Frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(pending->Status(), OperationStatus::Failed);
}

TEST_F(AssetPackageTest, HigherPriorityCompletesFirstWithinAFrame) {
  auto package = Package();
  std::vector<std::string> order;
  // Requested in the order low, high, scene and completed in the reverse one: 100 comes before 10,
  // and 10 before 0. All three finish in one Step, so the order can only stem from the priorities.
  auto low = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello", 0);
  auto high = package->LoadAssetAsync<TextAsset>("firstpkg/text/bye", 10);
  auto scene = package->LoadSceneAsync("scenes/Main");  // scenes default to 100
  low->OnCompleted([&] { order.push_back("low"); });
  high->OnCompleted([&] { order.push_back("high"); });
  scene->OnCompleted([&] { order.push_back("scene"); });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"scene", "high", "low"}));
}

TEST_F(AssetPackageTest, UnusedBundlesUnloadOnePerLoopOnceReleased) {
  auto package = Package();
  auto text = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  auto sprite = package->LoadSubAssetsAsync("ui/atlas");
  text->WaitForAsyncComplete();
  sprite->WaitForAsyncComplete();
  // This reference does not keep the asset or its bundle loaded. It is here to show when the
  // object dies.
  Ref<Object> hello = text->Asset();
  EXPECT_EQ(package->LoadedBundleCount(), 2);

  auto nothing = package->UnloadUnusedAssetsAsync(5);
  // Both operations are still held, so there is nothing to unload and the operation is done
  // without a frame.
  EXPECT_TRUE(nothing->IsDone());  // everything is in use
  EXPECT_EQ(package->LoadedBundleCount(), 2);

  text->Release();
  sprite->Release();
  auto unload = package->UnloadUnusedAssetsAsync(5);
  // One bundle goes in the call itself and the other in the next Step. One more Step finds nothing
  // left and ends the operation, well below the limit of 5 loops.
  EXPECT_EQ(package->LoadedBundleCount(), 1);  // the first loop runs at once
  EXPECT_FALSE(unload->IsDone());
  Step();
  EXPECT_EQ(package->LoadedBundleCount(), 0);
  EXPECT_FALSE(hello);  // destroyed with its bundle at the end of that frame
  Step();
  EXPECT_EQ(unload->Status(), OperationStatus::Succeeded);

  auto single = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  single->WaitForAsyncComplete();
  single->Release();
  package->LoadAssetAsync<TextAsset>("firstpkg/text/bye");  // pending: keeps the bundle
  package->UnloadUnusedAssetsAsync(1);
  // The released load no longer counts, but a pending load needs the same bundle. Unloading must
  // respect loads that have not completed yet.
  EXPECT_TRUE(package->IsBundleLoaded("text.bundle"));
}

TEST_F(AssetPackageTest, UnloadingAllAssetsDropsBundlesStillInUse) {
  auto package = Package();
  auto text = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  text->WaitForAsyncComplete();
  Ref<Object> hello = text->Asset();

  auto unload = package->UnloadAllAssetsAsync();
  EXPECT_EQ(unload->Status(), OperationStatus::Succeeded);
  // Unlike the unloading of unused bundles, this takes the bundle away although the operation has
  // not been released. The object itself dies at the end of the frame.
  EXPECT_EQ(package->LoadedBundleCount(), 0);
  Step();
  EXPECT_FALSE(hello);
  // Releasing after the bundle has gone must not disturb the package, and the next load has to
  // read the file again.
  text->Release();  // the operation's own bundle reference outlived the unload
  auto again = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  again->WaitForAsyncComplete();
  EXPECT_EQ(again->AssetAs<TextAsset>()->text(), "hello");  // read afresh
}

TEST_F(AssetPackageTest, PersistentCopiesOverrideTheBuiltInFiles) {
  // The copy is looked up bundle by bundle: the text comes from the persistent folder, while
  // ui.bundle has no copy there and is read from the built-in files.
  WritePersistentFile("text.bundle", R"({"assets": {"firstpkg/text/hello": {"m_Text": "patched"}}})");
  auto package = Package();
  auto load = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  load->WaitForAsyncComplete();
  EXPECT_EQ(load->AssetAs<TextAsset>()->text(), "patched");
  auto other = package->LoadAssetAsync<ScenodeTemplate>("ui/coin");  // no persistent copy
  other->WaitForAsyncComplete();
  EXPECT_EQ(other->Status(), OperationStatus::Succeeded);

  WritePersistentFile("manifest.json", R"({"bundles": [{"name": "text.bundle"}],
    "assets": [{"location": "new/only", "bundle": "text.bundle", "type": "TextAsset"}]})");
  // A second instance is built directly, so that it reads the manifest anew. The persistent
  // manifest replaces the built-in one as a whole, which is why "ui/coin" is no longer known.
  auto again = std::make_shared<AssetPackage>("DefaultPackage");
  again->InitializeAsync();
  EXPECT_TRUE(again->CheckLocationValid("new/only"));
  EXPECT_FALSE(again->CheckLocationValid("ui/coin"));
}

TEST_F(AssetPackageTest, ACorruptDownloadedBundleIsSetAsideAndTheBuiltInCopyServed) {
  // Cut off inside a string, as an interrupted download would leave it.
  WritePersistentFile("text.bundle", "{\"assets\": {\"firstpkg/text/hello\": {\"m_Text\": \"cut");
  auto package = Package();
  auto load = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  load->WaitForAsyncComplete();
  ASSERT_EQ(load->Status(), OperationStatus::Succeeded) << load->Error();
  EXPECT_EQ(load->AssetAs<TextAsset>()->text(), "hello");
  const std::string persistent = data.Join("persistent/Qex/DefaultPackage/text.bundle");
  // The expected text stops before the column number, so the test does not depend on where the
  // parser gives up.
  EXPECT_EQ(logs->Count("[AssetPackage] DefaultPackage: the downloaded bundle text.bundle is not valid JSON (line 1, column "), 1);
  EXPECT_EQ(logs->Count("it is set aside as " + persistent + ".bad and the built-in copy is served"), 1);
  EXPECT_EQ(logs->Count("cut"), 0) << "the content is not quoted";
  // The broken file is renamed, not deleted. It no longer hides the built-in copy at the next load
  // but can still be examined.
  EXPECT_FALSE(std::filesystem::exists(persistent));
  EXPECT_TRUE(std::filesystem::exists(persistent + ".bad"));
  // A broken built-in copy has nothing behind it: the load fails as before.
  WritePackageFile("ui.bundle", "not a bundle");
  auto ui = package->LoadAssetAsync<ScenodeTemplate>("ui/coin");
  ui->WaitForAsyncComplete();
  EXPECT_EQ(ui->Status(), OperationStatus::Failed);
}

class PlainTextDecryption final : public IBundleDecryptionService {
 public:
  class Stream final : public IBundleReadStream {
   public:
    explicit Stream(std::string bytes) : m_Bytes(std::move(bytes)) {}
    std::size_t Read(std::span<std::uint8_t> buffer) override {
      // Limited to what is left, so the end of the data gives 0 and ends the reader's loop.
      std::size_t n = std::min(buffer.size(), m_Bytes.size() - m_Position);
      std::memcpy(buffer.data(), m_Bytes.data() + m_Position, n);
      m_Position += n;
      return n;
    }
    std::int64_t Seek(std::int64_t offset, BundleSeekOrigin) override {
      m_Position = static_cast<std::size_t>(offset);
      return offset;
    }
    std::int64_t Length() const override { return static_cast<std::int64_t>(m_Bytes.size()); }

   private:
    std::string m_Bytes;
    std::size_t m_Position = 0;
  };
  std::unique_ptr<IBundleReadStream> OpenBundle(const BundleFileInfo& file) override {
    // Recorded before the possible exception, so failed attempts appear in the list as well.
    opened.push_back(file.bundleName);
    if (fail) throw std::runtime_error("Invalid bundle header");
    // The content is made up here and has nothing to do with the file on disk, which is not JSON.
    // A successful load therefore proves that the bundle came through the service.
    return std::make_unique<Stream>(R"({"assets": {"secret/text": {"m_Text": "decrypted"}}})");
  }
  std::vector<std::string> opened;
  bool fail = false;
};

TEST_F(AssetPackageTest, EncryptedBundlesAreReadThroughTheDecryptionService) {
  auto package = Package();
  auto without = package->LoadAssetAsync<TextAsset>("secret/text");
  without->WaitForAsyncComplete();
  EXPECT_NE(without->Error().find("no decryption service"), std::string::npos);

  auto service = std::make_shared<PlainTextDecryption>();
  package->SetDecryptionService(service);
  // An exception from the service must turn into a failed operation that carries its message, not
  // escape into the frame loop.
  service->fail = true;
  auto broken = package->LoadAssetAsync<TextAsset>("secret/text");
  broken->WaitForAsyncComplete();
  EXPECT_NE(broken->Error().find("Invalid bundle header"), std::string::npos);
  service->fail = false;
  auto load = package->LoadAssetAsync<TextAsset>("secret/text");
  load->WaitForAsyncComplete();
  ASSERT_EQ(load->Status(), OperationStatus::Succeeded) << load->Error();
  EXPECT_EQ(load->AssetAs<TextAsset>()->text(), "decrypted");
  // Two entries: the failed attempt and the good one. The first load ran without a service, and a
  // failure does not keep the bundle from being opened again.
  EXPECT_EQ(service->opened, (std::vector<std::string>{"secret.bundle", "secret.bundle"}));
}

TEST_F(AssetPackageTest, BrokenBundlesFailTheirLoadsWithoutCrashing) {
  WritePackageFile("text.bundle", "{ truncated");
  // This bundle is valid JSON with wrong contents: a number where an object belongs, and a text as
  // the width. The error must name the field, so that the mistake can be found in the file.
  WritePackageFile("ui.bundle", R"({"assets": {"ui/coin": 5, "ui/atlas": {"m_Width": "wide"}}})");
  auto package = Package();
  auto text = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  auto atlas = package->LoadAssetAsync<Sprite>("ui/atlas");
  auto subs = package->LoadSubAssetsAsync("ui/atlas");
  Step();
  EXPECT_EQ(text->Status(), OperationStatus::Failed);
  EXPECT_EQ(atlas->Status(), OperationStatus::Failed);
  EXPECT_NE(atlas->Error().find("m_Width"), std::string::npos);
  EXPECT_EQ(subs->Status(), OperationStatus::Failed);
  // A name that leads out of the package folder is refused with a null pointer.
  EXPECT_EQ(PackageSystem::Get().CreatePackage("../escape"), nullptr);
  // A shipped bundle that cannot be read logs one Error naming its file, however often it is
  // asked for; a short one as well as a garbled one.
  const std::string textFile = content.Join("packages/DefaultPackage/text.bundle");
  auto again = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  Step();
  EXPECT_EQ(again->Status(), OperationStatus::Failed);
  // Two loads have failed on this file, yet its path appears in the log once.
  EXPECT_EQ(logs->Count("(" + textFile + ")"), 1);
  WritePackageFile("scenes.bundle", std::string(50, '{'));
  auto scene = package->LoadSceneAsync("scenes/Main");
  Step();
  EXPECT_EQ(scene->Status(), OperationStatus::Failed);
  const std::string scenesFile = content.Join("packages/DefaultPackage/scenes.bundle");
  int naming = 0;
  for (const auto& line : logs->Lines()) {
    // Other log lines are skipped. Those that name the file must be errors with the parse message,
    // and there must be exactly one.
    if (line.message.find(scenesFile) == std::string::npos) continue;
    ++naming;
    EXPECT_EQ(line.type, LogType::Error) << line.message;
    EXPECT_NE(line.message.find("bundle scenes.bundle is not valid JSON"), std::string::npos) << line.message;
  }
  EXPECT_EQ(naming, 1);
}

TEST_F(AssetPackageTest, StagingAndSetAsideFoldersBelowQexAreNoPatchFolders) {
  const std::string patched = R"({"assets": {"firstpkg/text/hello": {"m_Text": "patched"}}})";
  const std::string stale = R"({"assets": {"firstpkg/text/hello": {"m_Text": "stale"}}})";
  // The three names have the shapes of set-aside and staging folders. Each holds a bundle with the
  // text "stale", which would win over the built-in "hello" if the folder were searched.
  for (const char* folder : {"a.bad", "a.unzip-12-0-34", "a_temp_0123456789abcdef0123456789abcdef"}) {
    data.Write(std::string("persistent/Qex/") + folder + "/DefaultPackage/text.bundle", stale);
  }
  auto package = Package();
  EXPECT_EQ(package->PersistentFolders(), std::vector<std::string>{data.Join("persistent/Qex/DefaultPackage")});
  auto load = package->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  load->WaitForAsyncComplete();
  EXPECT_EQ(load->AssetAs<TextAsset>()->text(), "hello");

  // An ordinary folder name below Qex does count, with the package folder inside it. The contrast
  // shows that the names above were skipped and not the whole level.
  data.Write("persistent/Qex/b/DefaultPackage/text.bundle", patched);
  // The first instance has already loaded the built-in bundle, so a new one is needed to look at
  // the folders again.
  auto fresh = std::make_shared<AssetPackage>("DefaultPackage");
  fresh->InitializeAsync();
  auto patchedLoad = fresh->LoadAssetAsync<TextAsset>("firstpkg/text/hello");
  patchedLoad->WaitForAsyncComplete();
  EXPECT_EQ(patchedLoad->AssetAs<TextAsset>()->text(), "patched");
}

}  // namespace
}  // namespace vg::engine
