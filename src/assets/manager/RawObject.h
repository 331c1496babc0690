#pragma once
// One raw file of the raw package as an engine data object made at run time. The holders of
// one key share the loaded text and bytes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/DataObject.h"

namespace vg::assets {

class RawObject final : public engine::DataObject {
 public:
  using Bytes = std::vector<std::uint8_t>;

  void Set(std::string filePath, std::shared_ptr<const std::string> fileText,
           std::shared_ptr<const Bytes> fileBytes);

  const std::string& FilePath() const { return m_FilePath; }
  const std::string& FileText() const;
  const Bytes& FileBytes() const;
  // The estimate of what the holder costs: strings count two bytes a character (UTF-16 units),
  // bytes one each.
  std::int64_t GetRawObjectSize() const;

 private:
  std::string m_FilePath;
  std::shared_ptr<const std::string> m_FileText;
  std::shared_ptr<const Bytes> m_FileBytes;
};

}  // namespace vg::assets
