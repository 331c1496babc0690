// Patch archives come from the network: no archive bytes may crash the extractor or make it
// write outside its target folder.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "assets/patch/ZipArchiveReader.h"
#include "assets/patch/ZipExtractor.h"
#include "engine/log/Logger.h"

namespace {

namespace fs = std::filesystem;

class QuietLog final : public vg::engine::ILogHandler {
 public:
  void LogFormat(vg::engine::LogType, const vg::engine::Object*, std::string_view) override {}
  void LogException(const std::exception&, const vg::engine::Object*) override {}
};

// One folder per process; the target lives inside it, so the staging folder beside the target
// does too. Removed at exit.
struct Sandbox {
  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "fuzz_zip_extract.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    target = root + "/target";
    vg::engine::Logger::SetHandler(&quiet);
  }
  ~Sandbox() {
    vg::engine::Logger::SetHandler(nullptr);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string root;
  std::string target;
  QuietLog quiet;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Sandbox sandbox;
  // An entry escaping the target by one level would land in the root beside it, as would a
  // staging folder left behind: the root must hold the target only.
  try {
    vg::assets::ZipExtractor extractor(
        vg::assets::ZipArchiveReader::OpenMemory(
            std::string_view(reinterpret_cast<const char*>(data), size)),
        sandbox.target, true, vg::assets::ZipExtractLimits{256, 8u << 20});
    extractor.Run(vg::engine::CancellationToken());
  } catch (const std::exception&) {
  }
  for (const auto& item : fs::directory_iterator(sandbox.root)) {
    if (item.path().filename() != "target") __builtin_trap();  // staging left behind
  }
  std::error_code ignored;
  if (fs::exists(sandbox.target, ignored)) {
    for (const auto& item : fs::recursive_directory_iterator(sandbox.target)) {
      if (item.is_symlink()) __builtin_trap();
    }
  }
  fs::remove_all(sandbox.target, ignored);
  return 0;
}
