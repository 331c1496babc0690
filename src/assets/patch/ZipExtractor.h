#pragma once
// Extracts a zip archive into a folder so that a failure never leaves half an archive behind:
// every entry is first written to a staging folder beside the target, and only when all of
// them are out are they moved into the target (replaced files are kept aside until the move has
// succeeded, so a failed move puts them back). A folder the target lacks moves in whole with one
// rename (a target that does not exist yet is the staging folder renamed); files are renamed one
// by one only into folders the target already has. Entries that could reach outside the target
// (absolute names, ".." components, symbolic links) are refused, and the entry count and the
// unpacked bytes are bounded, since archives come from the network.
//
//   ZipExtractor extractor(ZipArchiveReader::OpenFile(zipPath, ""), targetFolder, true);
//   extractor.Run(token);   // throws ZipFormatError / std::system_error / OperationCanceledError

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/patch/ZipArchiveReader.h"
#include "engine/threading/CancellationToken.h"

namespace vg::assets {

struct ZipExtractLimits {
  std::uint64_t maxEntries = 100000;
  std::uint64_t maxTotalBytes = 4ull << 30;  // unpacked bytes of all entries together
  // Called with the folder of the staged files (laid out as they will be in the target) once all
  // are out and before anything moves; throwing refuses the archive and leaves the target as it
  // was. Runs on the extracting thread.
  std::function<void(const std::string& stagedFiles)> checkStaged;
};

class ZipExtractor {
 public:
  // Bytes copied per read while extracting (one buffer for the whole archive).
  static constexpr std::size_t kBufferSize = 256 * 1024;

  ZipExtractor(ZipArchiveReader reader, std::string targetDirectory, bool overwrite,
               ZipExtractLimits limits = {});

  // Creates the target folder (and its parents) and extracts every entry. An existing file is
  // skipped (with a log line) when not overwriting. A cancellation or failure leaves the target
  // as it was and removes the staging folder.
  void Run(const engine::CancellationToken& token);

  std::uint64_t extractedBytes() const { return m_ExtractedBytes; }

 private:
  void StageAndCommit(bool newTarget, const engine::CancellationToken& token);
  void StageEntries(const std::string& staging, const engine::CancellationToken& token);
  void StageFile(std::uint64_t index, const std::string& relative, const std::string& staging,
                 const engine::CancellationToken& token);
  void Commit(const std::string& staging, const std::string& backups);

  ZipArchiveReader m_Reader;
  std::string m_Target;
  bool m_Overwrite;
  ZipExtractLimits m_Limits;
  std::uint64_t m_ExtractedBytes = 0;
  std::vector<char> m_Buffer;
  std::unordered_set<std::string> m_StagedFolders;  // relative folders made in the staging folder
};

}  // namespace vg::assets
