/*
 * Builds the package content that the loader tests share: manifests and bundles are JSON texts,
 * written under the test's content folder before each test. The fixture then initialises the
 * loader, and a test or derived fixture creates the packages it needs through Package(). Content
 * can still be replaced between these two steps, which is how the decryption tests swap in their
 * own secret.bundle. Locations, bundle names and asset order have to agree between the manifests,
 * the bundle texts and the tests that use them.
 */
#pragma once
// A default package with base content, one patch group ("patch_ui") and an encrypted bundle,
// and a raw package, written to the test's content folder; the loader under test over them.

#include <exception>
#include <memory>
#include <string>

#include "assets/loader/QexLoader.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"
#include "support/EngineTest.h"

namespace vg::assets::test {

// Each location must also be a key in the text of the bundle it names. The memorySize of
// base/ui/coin is the 2048 that the instantiate test reads back from its instances, and
// base/text/mat gives the tag test an asset of another type in the same bundle.
inline constexpr const char* kDefaultManifest = R"({"version": "1",
  "bundles": [{"name": "text.bundle", "group": ""},
              {"name": "ui_base.bundle", "group": ""},
              {"name": "scenes.bundle", "group": ""},
              {"name": "ui_patch.bundle", "group": "patch_ui"},
              {"name": "secret.bundle", "group": "", "encrypted": true}],
  "assets": [
    {"location": "base/text/hello", "bundle": "text.bundle", "type": "TextAsset"},
    {"location": "base/text/bye", "bundle": "text.bundle", "type": "TextAsset"},
    {"location": "base/text/mat", "bundle": "text.bundle", "type": "Material"},
    {"location": "base/ui/coin", "bundle": "ui_base.bundle", "type": "ScenodeTemplate", "memorySize": 2048},
    {"location": "base/ui/atlas", "bundle": "ui_base.bundle", "type": "Sprite"},
    {"location": "base/scenes/Main", "bundle": "scenes.bundle", "type": "Scene"},
    {"location": "patch/ui/coin", "bundle": "ui_patch.bundle", "type": "ScenodeTemplate"},
    {"location": "patch/ui/atlas", "bundle": "ui_patch.bundle", "type": "Sprite"},
    {"location": "patch/scenes/Island", "bundle": "ui_patch.bundle", "type": "Scene"},
    {"location": "base/secret/text", "bundle": "secret.bundle", "type": "TextAsset"}]})";

// The tag test expects hello before bye, so keep the order of these entries in step with the
// manifest.
inline constexpr const char* kTextBundle = R"({"assets": {
  "base/text/hello": {"m_Text": "hello"},
  "base/text/bye": {"m_Text": "bye"},
  "base/text/mat": {"m_Shader": "UI/Default"}}})";

// The atlas holds a TextAsset between its two sprites, so a listing that failed to filter by type
// would show three entries instead of gold and gem.
inline constexpr const char* kUiBaseBundle = R"({"assets": {
  "base/ui/coin": {"name": "Coin", "children": [{"name": "Icon"}]},
  "base/ui/atlas": {"m_Texture": "atlas.png", "subAssets": [
    {"type": "Sprite", "name": "gold"},
    {"type": "TextAsset", "name": "note", "m_Text": "x"},
    {"type": "Sprite", "name": "gem"}]}}})";

inline constexpr const char* kScenesBundle = R"({"assets": {
  "base/scenes/Main": {"nodes": [{"name": "MainRoot"}]}}})";

inline constexpr const char* kUiPatchBundle = R"({"assets": {
  "patch/ui/coin": {"name": "PatchCoin"},
  "patch/ui/atlas": {"subAssets": [{"type": "Sprite", "name": "ruby"}]},
  "patch/scenes/Island": {"nodes": [{"name": "IslandRoot"}]}}})";

// Plain text although the manifest marks the bundle as encrypted. The decryption tests either
// encrypt it or read it as it stands.
inline constexpr const char* kSecretPlain =
    R"({"assets": {"base/secret/text": {"m_Text": "decrypted"}}})";

// The raw asset's bundle is the file itself, so the path a raw handle reports ends in notes.txt.
inline constexpr const char* kRawManifest = R"({"bundles": [{"name": "notes.txt"}],
  "assets": [{"location": "raw/notes", "bundle": "notes.txt", "type": "RawFile"}]})";

// The text of a handle's exception.
inline std::string MessageOf(const std::exception_ptr& exception) {
  // An exception_ptr can be inspected only by rethrowing it. The pointer must not be null, and an
  // exception not derived from std::exception passes on to the caller.
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Runs before each test on top of EngineTest, so a derived SetUp must call this one first and then
// add its packages or overwrite files.
class LoaderTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    WritePackageFile("DefaultPackage", "manifest.json", kDefaultManifest);
    WritePackageFile("DefaultPackage", "text.bundle", kTextBundle);
    WritePackageFile("DefaultPackage", "ui_base.bundle", kUiBaseBundle);
    WritePackageFile("DefaultPackage", "scenes.bundle", kScenesBundle);
    WritePackageFile("DefaultPackage", "ui_patch.bundle", kUiPatchBundle);
    WritePackageFile("DefaultPackage", "secret.bundle", kSecretPlain);
    WritePackageFile("RawPackage", "manifest.json", kRawManifest);
    // The explicit length keeps the embedded zero: 4 bytes, the zero and 5 more make 10. Built
    // from the bare literal, the string would end after "line".
    WritePackageFile("RawPackage", "notes.txt", std::string("line\0bytes", 10));
    loader.Initialize();
  }

  // DefaultPackage and text.bundle give packages/DefaultPackage/text.bundle. PackageFilePath below
  // must build the same path, since tests compare it with what the loader reports.
  void WritePackageFile(const std::string& package, const std::string& file,
                        const std::string& text) {
    content.Write("packages/" + package + "/" + file, text);
  }
  std::string PackageFilePath(const std::string& package, const std::string& file) const {
    return content.Join("packages/" + package + "/" + file);
  }

  // Created and initialised, as the start-up procedure does.
  std::shared_ptr<engine::AssetPackage> Package(const char* name = "DefaultPackage") {
    // Call this after the package's files are in place. The initialisation is started but its
    // result is not waited for here.
    auto package = engine::PackageSystem::Get().CreatePackage(name);
    package->InitializeAsync();
    return package;
  }

  QexLoader loader;
};

}  // namespace vg::assets::test
