#pragma once
// Zip archives of patches: extraction into a folder (on a worker task; see ZipExtractor for the
// staging and the refusals) and, for tooling, compression of a folder.
//
//   try {
//     ZipUtility::ExtractZip(zipPath, folder, "", true, token);
//   } catch (const OperationCanceledError&) {   // cancelled: passed through unchanged
//   } catch (const ZipError& error) {           // "解压失败", error.inner() holds the cause
//   }

#include <cstddef>
#include <string>

#include "assets/patch/ZipExtractor.h"
#include "engine/threading/CancellationToken.h"

namespace vg::assets {

class ZipUtility {
 public:
  static constexpr std::size_t BufferSize = ZipExtractor::kBufferSize;

  static void ExtractZip(const std::string& zipFilePath, const std::string& targetDirectory,
                         const std::string& password, bool overwrite);
  static void ExtractZip(const std::string& zipFilePath, const std::string& targetDirectory,
                         const std::string& password, bool overwrite,
                         const engine::CancellationToken& cancellationToken,
                         const ZipExtractLimits& limits = {});

  // Compresses `sourceFolderPath` recursively; `compressionLevel` 0 stores, 1 to 9 deflate.
  static void CreateZip(const std::string& sourceFolderPath, const std::string& zipFilePath,
                        int compressionLevel);
};

}  // namespace vg::assets
