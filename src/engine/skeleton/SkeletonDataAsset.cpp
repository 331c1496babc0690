/*
 * Loads skeleton data on first request and hands the same object to later callers. Both setters
 * drop the cached result, so the next request builds again; assigning the public document fields
 * directly does not.
 */
#include "engine/skeleton/SkeletonDataAsset.h"

#include "engine/log/Logger.h"
#include "engine/storage/FileUtil.h"

namespace vg::engine {

std::shared_ptr<const SkeletonData> SkeletonDataAsset::GetSharedSkeletonData(bool quiet) {
  if (!m_HasSkeletonData) {
    if (!quiet) Debug::LogError("[SkeletonDataAsset] " + GetName() + " holds no skeleton data", this);
    return nullptr;
  }
  // The optional records that a build was tried and the pointer inside how it went, so a failed
  // build is kept as null and not repeated or logged again.
  if (!m_Data) m_Data = Build();
  return *m_Data;
}

const SkeletonData* SkeletonDataAsset::GetSkeletonData(bool quiet) { return GetSharedSkeletonData(quiet).get(); }

void SkeletonDataAsset::SetSkeletonJson(std::string json) {
  m_SkeletonJson = std::move(json);
  // Skeletons already made keep their own share of the old data.
  m_Data.reset();
}

void SkeletonDataAsset::SetSkeletonJsonFile(std::string path) {
  m_SkeletonJsonFile = std::move(path);
  m_Data.reset();
}

std::shared_ptr<const SkeletonData> SkeletonDataAsset::Build() {
  // Inline text takes precedence; the file is read only when there is none.
  std::string text = m_SkeletonJson;
  if (text.empty() && !m_SkeletonJsonFile.empty()) {
    ReadFileResult read = FileUtil::ReadWholeFile(m_SkeletonJsonFile, skeleton::kMaxJsonBytes);
    if (read.status != ReadFileStatus::Ok) {
      Debug::LogError("[SkeletonDataAsset] " + GetName() + ": cannot read " + m_SkeletonJsonFile + ": " +
                          (read.status == ReadFileStatus::TooLarge ? std::string("larger than the bound") : read.error),
                      this);
      return nullptr;
    }
    text = std::move(read.content);
  }
  if (text.empty()) {
    auto data = std::make_shared<SkeletonData>();
    data->defaultSkinName = m_DefaultSkinName;
    return data;
  }
  std::string error;
  auto data = SkeletonData::FromJson(text, error, m_DefaultSkinName);
  if (!data) Debug::LogError("[SkeletonDataAsset] " + GetName() + ": skeleton data refused: " + error, this);
  return data;
}

}  // namespace vg::engine
