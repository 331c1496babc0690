#pragma once
// An engine runtime over a temporary content folder that holds one default package (its manifest
// and one bundle "bench.bundle"), with the asset manager initialised on it. The folder is
// removed again when the runtime goes.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "core/CoreTypes.h"
#include "engine/loop/Runtime.h"
#include "engine/packages/PackageSystem.h"
#include "engine/storage/DataFolders.h"

namespace vg::bench {

class AssetBenchRuntime {
 public:
  AssetBenchRuntime(const std::string& name, const std::string& manifest,
                    const std::string& bundle)
      : m_Dir(std::filesystem::temp_directory_path() /
              ("vg_bench_" + name + "_" + std::to_string(::getpid()))) {
    const std::filesystem::path package = m_Dir / "content/packages/DefaultPackage";
    std::filesystem::create_directories(package);
    std::ofstream(package / "manifest.json") << manifest;
    std::ofstream(package / "bench.bundle") << bundle;
    engine::DataFolders::SetContentPath((m_Dir / "content").string());
    engine::DataFolders::SetPersistentDataPath((m_Dir / "data").string());
    core::RegisterCoreTypes();
    assets::RegisterAssetTypes();
    m_Runtime = std::make_unique<engine::Runtime>();
    engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    assets::AssetManager::Init();
  }
  ~AssetBenchRuntime() {
    assets::AssetManager::Clear();
    m_Runtime.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_Dir, ignored);
  }
  AssetBenchRuntime(const AssetBenchRuntime&) = delete;
  AssetBenchRuntime& operator=(const AssetBenchRuntime&) = delete;

  engine::Runtime& runtime() { return *m_Runtime; }

 private:
  std::filesystem::path m_Dir;
  std::unique_ptr<engine::Runtime> m_Runtime;
};

}  // namespace vg::bench
