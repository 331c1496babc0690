/*
 * Keeps a file's path with shared, read-only text and bytes, and reads unset content as empty
 * instead of dereferencing null.
 */
#include "assets/manager/RawObject.h"

#include "core/text/Utf16Units.h"

namespace vg::assets {

void RawObject::Set(std::string filePath, std::shared_ptr<const std::string> fileText,
                    std::shared_ptr<const Bytes> fileBytes) {
  m_FilePath = std::move(filePath);
  m_FileText = std::move(fileText);
  m_FileBytes = std::move(fileBytes);
}

const std::string& RawObject::FileText() const {
  static const std::string empty;
  return m_FileText ? *m_FileText : empty;
}

const RawObject::Bytes& RawObject::FileBytes() const {
  static const Bytes empty;
  return m_FileBytes ? *m_FileBytes : empty;
}

// A path of 3 units, 10 bytes and a text of 4 units give 6 + 10 + 8 = 24.
std::int64_t RawObject::GetRawObjectSize() const {
  return 2 * static_cast<std::int64_t>(core::Utf16Length(m_FilePath)) +
         static_cast<std::int64_t>(FileBytes().size()) +
         2 * static_cast<std::int64_t>(core::Utf16Length(FileText()));
}

}  // namespace vg::assets
