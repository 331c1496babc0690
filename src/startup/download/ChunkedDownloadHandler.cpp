/*
 * Receives a web response into a temporary file that a later run can resume, and moves it to the
 * final path when complete. Attach builds the handler, which checks the side file and opens the
 * temporary file, and then sets the Range header from what is already there. ReceiveResponse
 * judges the answer before body data is accepted, ReceiveData appends, and CompleteContent closes
 * and renames. The side file, named after the checksum of the final path, records which temporary
 * file belongs to that download.
 */
#include "startup/download/ChunkedDownloadHandler.h"

#include <fmt/format.h>
#include <zlib.h>

#include <strings.h>

#include <filesystem>

#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/storage/FileUtil.h"

namespace vg::startup {

namespace fs = std::filesystem;
using core::GLog;

std::string ChunkedDownloadHandler::CalculateCrc32(std::string_view text) {
  const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  // The padding is to two digits, not eight, so the length varies: a checksum of 0xa gives "0a"
  // and 0xcbf43926 gives "cbf43926". Changing the format would change the side file names and lose
  // track of existing ones.
  return fmt::format("{:02x}", static_cast<std::uint32_t>(crc));
}

// Decides whether the side file's text may be used as a path, because the caller deletes what it
// names. With folder "/data/dl", both "a.tmp" and "/data/dl/a.tmp" give "/data/dl/a.tmp", while
// "/data/other/a.tmp" gives nothing.
std::optional<std::string> ChunkedDownloadHandler::AcceptDeclaredPath(std::string_view content,
                                                                      const std::string& folder) {
  while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) content.remove_suffix(1);
  if (content.empty() || content.size() > kMaxSideFileBytes) return std::nullopt;
  if (content.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path declared{std::string(content)};
  const fs::path name = declared.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  // Either a bare name or a path whose folder is exactly the side file's folder.
  const fs::path parent = declared.parent_path();
  if (!parent.empty() && parent.lexically_normal() != fs::path(folder).lexically_normal()) return std::nullopt;
  // Catches detours that the folder check lets through: "/data/x/../dl/a.tmp" has a matching
  // folder once normalised but is not itself in normal form.
  if (declared.lexically_normal() != declared) return std::nullopt;
  return (fs::path(folder) / name).string();
}

std::shared_ptr<ChunkedDownloadHandler> ChunkedDownloadHandler::Attach(const std::shared_ptr<engine::WebRequest>& request,
                                                                       std::string filePath) {
  std::shared_ptr<ChunkedDownloadHandler> handler(new ChunkedDownloadHandler(std::move(filePath)));
  // Must happen before the request is sent. Without a range from the file, the request asks for
  // everything from byte 0.
  request->SetRequestHeader("Range", handler->m_File->RangeHeader().value_or("bytes=0-"));
  request->SetDownloadHandler(handler);
  return handler;
}

ChunkedDownloadHandler::ChunkedDownloadHandler(std::string filePath) : m_FilePath(std::move(filePath)) {
  const fs::path folder = fs::path(m_FilePath).parent_path();
  m_CrcPath = (folder / (CalculateCrc32(m_FilePath) + kDeclareSuffix)).string();
  // Runs before the temporary file is opened, so that clean-up of another leftover file is
  // finished by then. It needs m_CrcPath, which is set just above.
  CheckLocalDownloadPackage();
  m_File = std::make_unique<assets::ResumableFile>(TempPath());
  m_ContentLength = m_DownloadedLength = m_File->resumeFrom();
}

ChunkedDownloadHandler::~ChunkedDownloadHandler() { Dispose(); }

void ChunkedDownloadHandler::CheckLocalDownloadPackage() {
  std::error_code error;
  const fs::path folder = fs::path(m_CrcPath).parent_path();
  if (!fs::exists(m_CrcPath, error)) {
    if (!folder.empty()) fs::create_directories(folder, error);
    engine::FileUtil::WriteFileAtomically(m_CrcPath, TempPath());
    return;
  }
  const auto read = engine::FileUtil::ReadWholeFile(m_CrcPath, kMaxSideFileBytes);
  if (read.status != engine::ReadFileStatus::Ok) {
    GLog::Warning("[ChunkedDownloadHandler] Side file " + m_CrcPath + " cannot be read, ignored.");
    return;
  }
  const auto declared = AcceptDeclaredPath(read.content, folder.string());
  if (!declared) {
    GLog::Warning("[ChunkedDownloadHandler] Side file " + m_CrcPath + " names a path outside its folder, ignored.");
    return;
  }
  // Removes a leftover temporary file recorded under a different name; the current one is kept
  // because it holds the bytes to resume from.
  if (*declared != TempPath() && fs::is_regular_file(*declared, error)) fs::remove(*declared, error);
}

bool ChunkedDownloadHandler::ReceiveData(const char* data, std::size_t count) {
  if (data == nullptr || count == 0 || m_Refused || !m_File) return false;
  m_File->Write(data, count);
  m_DownloadedLength += static_cast<std::int64_t>(count);
  return true;
}

void ChunkedDownloadHandler::ReceiveResponse(long statusCode,
                                             const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string contentRange;
  for (const auto& [name, value] : headers) {
    // Header names are compared without regard to case, and 13 is the length of "Content-Range".
    // If the header repeats, the last value wins.
    if (name.size() == 13 && strncasecmp(name.c_str(), "Content-Range", 13) == 0) contentRange = value;
  }
  if (!m_File) {
    m_Refused = true;
    return;
  }
  // Judged before the first byte, whether or not the answer names its length.
  m_Refused = m_File->Accept(statusCode, contentRange) == assets::ResumableFile::Verdict::Refuse;
  // Read again after the verdict, so the counters follow the file instead of the length noted in
  // the constructor.
  m_DownloadedLength = m_File->Length();
  m_ContentLength = m_DownloadedLength;
}

void ChunkedDownloadHandler::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  if (m_ContentLengthReceived || m_Refused) return;
  m_ContentLengthReceived = true;
  // For a resumed download the header counts the remaining bytes: 300 already stored plus 700
  // announced give 1000. This has to run before body data raises m_DownloadedLength; later calls
  // are ignored.
  m_ContentLength = static_cast<std::int64_t>(contentLength) + m_DownloadedLength;
}

float ChunkedDownloadHandler::GetProgress() const {
  if (m_ContentLength == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(m_DownloadedLength) / static_cast<double>(m_ContentLength));
}

void ChunkedDownloadHandler::CompleteContent() {
  // Closes the file first, so that the rename acts on a finished file.
  Dispose();
  std::error_code error;
  if (!fs::exists(TempPath(), error)) throw engine::IoFailure("File is not Exist: " + TempPath(), 2);
  fs::remove(m_FilePath, error);
  fs::rename(TempPath(), m_FilePath, error);
  // Throwing here leaves the side file in place, as it is removed after a successful move.
  if (error) throw engine::IoFailure("move " + TempPath() + ": " + error.message(), error.value());
  m_Completed = true;
  fs::remove(m_CrcPath, error);
}

// May be called repeatedly, as CompleteContent and the destructor both do. Afterwards ReceiveData
// returns false.
void ChunkedDownloadHandler::Dispose() {
  if (m_File) m_File->Close();
  m_File.reset();
}

}  // namespace vg::startup
