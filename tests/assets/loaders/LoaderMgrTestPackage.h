#pragma once
// A small package of sprites, an atlas, textures, clips and animation clips for the loader
// managers, loaded through the real asset manager. Each location resolves one frame after its
// load call unless a test sets another knob; the declared memory sizes make sizes exact.

#include <cstdint>
#include <memory>
#include <string>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageManifest.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/LogLines.h"

namespace vg::assets::test {

inline constexpr const char* kLoaderManifest = R"({"version": "1",
  "bundles": [{"name": "sprites.bundle"}, {"name": "media.bundle"}],
  "assets": [
    {"location": "ui/icons/coin", "bundle": "sprites.bundle", "type": "Sprite", "memorySize": 100},
    {"location": "ui/icons/gem", "bundle": "sprites.bundle", "type": "Sprite", "memorySize": 200},
    {"location": "ui/icons/ruby", "bundle": "sprites.bundle", "type": "Sprite", "memorySize": 300},
    {"location": "ui/icons/broken", "bundle": "sprites.bundle", "type": "Sprite",
     "test": {"fail": "the icon is broken"}},
    {"location": "ui/atlas/main", "bundle": "sprites.bundle", "type": "Sprite", "memorySize": 50},
    {"location": "line/atlas[dash]", "bundle": "sprites.bundle", "type": "Sprite"},
    {"location": "tex/smoke", "bundle": "media.bundle", "type": "Texture2D", "memorySize": 4096},
    {"location": "tex/fire", "bundle": "media.bundle", "type": "Texture2D"},
    {"location": "audio/click", "bundle": "media.bundle", "type": "AudioClip"},
    {"location": "audio/boom", "bundle": "media.bundle", "type": "AudioClip"},
    {"location": "video/intro", "bundle": "media.bundle", "type": "VideoClip"},
    {"location": "video/outro", "bundle": "media.bundle", "type": "VideoClip"},
    {"location": "anim/walk", "bundle": "media.bundle", "type": "SpriteAnimationClip"},
    {"location": "anim/idle", "bundle": "media.bundle", "type": "SpriteAnimationClip"}]})";

inline constexpr const char* kSpritesBundle = R"({"assets": {
  "ui/icons/coin": {"m_Width": 32, "m_Height": 16},
  "ui/icons/gem": {"m_Width": 64, "m_Height": 48, "m_VertexCount": 12},
  "ui/icons/ruby": {"m_Width": 8, "m_Height": 8},
  "ui/icons/broken": {},
  "ui/atlas/main": {"subAssets": [
    {"type": "Sprite", "name": "gold", "m_Width": 20, "m_Height": 10},
    {"type": "Sprite", "name": "silver", "m_Width": 30, "m_Height": 15}]},
  "line/atlas[dash]": {"m_Width": 40, "m_Height": 4}}})";

inline constexpr const char* kMediaBundle = R"({"assets": {
  "tex/smoke": {"m_Width": 128, "m_Height": 64},
  "tex/fire": {"m_Width": 16, "m_Height": 16},
  "audio/click": {}, "audio/boom": {},
  "video/intro": {}, "video/outro": {},
  "anim/walk": {"m_Length": 0.5}, "anim/idle": {"m_Length": 1.0}}})";

inline constexpr const char* kRawManifest = R"({"bundles": [{"name": "notes.txt"}],
  "assets": [{"location": "raw/notes", "bundle": "notes.txt", "type": "RawFile"}]})";

class LoaderMgrTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterAssetTypes();
    content.Write("packages/DefaultPackage/manifest.json", kLoaderManifest);
    content.Write("packages/DefaultPackage/sprites.bundle", kSpritesBundle);
    content.Write("packages/DefaultPackage/media.bundle", kMediaBundle);
    content.Write("packages/RawPackage/manifest.json", kRawManifest);
    content.Write("packages/RawPackage/notes.txt", "raw notes");
    AssetManager::Init();
    m_Package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    m_Package->InitializeAsync();
    engine::PackageSystem::Get().CreatePackage("RawPackage")->InitializeAsync();
  }

  void Knob(const std::string& location, engine::LoadKnob knob) {
    m_Package->SetLoadKnob(location, std::move(knob));
  }

  // The use count of a generic pool ("ui/icons/coinSprite", "ui/atlas/mainsprite"); 0 when the
  // pool does not exist.
  static int Uses(const std::string& poolKey) {
    std::int32_t useCount = 0;
    std::int32_t totalCount = 0;
    AssetManager::TryGetPoolCount(poolKey, useCount, totalCount);
    return useCount;
  }
  static bool HasPool(const std::string& poolKey) {
    std::int32_t useCount = 0;
    std::int32_t totalCount = 0;
    return AssetManager::TryGetPoolCount(poolKey, useCount, totalCount);
  }
  static int SpriteUses(const std::string& location) { return Uses(location + "Sprite"); }

  // A component of type C on a fresh node (with more components listed before it).
  template <class C, class... Before>
  engine::Ref<C> Make(const std::string& name = "Target", engine::Scenode* parent = nullptr) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create(name, parent);
    (node->AddComponent<Before>(), ...);
    return engine::Ref<C>(node->AddComponent<C>());
  }

  int GLogErrors(std::string_view text) const {
    return vg::test::CountOf(*logs, engine::LogType::Error, text);
  }

  std::shared_ptr<engine::AssetPackage> m_Package;
};

}  // namespace vg::assets::test
