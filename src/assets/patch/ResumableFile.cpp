/*
 * Continues a partial download only when the server's answer fits the bytes on disk. The length
 * found at opening becomes the Range request, Accept compares the answer with it and empties the
 * file where needed, and only then may Write run. The receiver maps these steps onto a web
 * request's callbacks: response, content length, then data. A refusal is kept for the object's
 * lifetime, so a new attempt needs a new ResumableFile.
 */
#include "assets/patch/ResumableFile.h"

#include <fmt/format.h>

#include <strings.h>

#include <filesystem>
#include <system_error>

#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/net/HttpRange.h"

namespace vg::assets {

namespace fs = std::filesystem;
using core::GLog;

namespace {

// A missing or unreadable file counts as 0 bytes, which makes the download start from the
// beginning.
std::int64_t ExistingLength(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

// The length must be measured before the stream opens, because opening at position 0 truncates.
// Initialisation follows the declaration order in the class, so keep m_ResumeFrom ahead of
// m_Stream there.
ResumableFile::ResumableFile(std::string path)
    : m_Path(std::move(path)),
      m_ResumeFrom(ExistingLength(m_Path)),
      m_Stream(m_Path, m_ResumeFrom),
      m_Length(m_ResumeFrom) {}

// The range is open-ended and starts at the first absent byte: 1000 bytes present are offsets 0 to
// 999, so the header is "bytes=1000-".
std::optional<std::string> ResumableFile::RangeHeader() const {
  if (m_ResumeFrom <= 0) return std::nullopt;
  return fmt::format("bytes={0}-", m_ResumeFrom);
}

ResumableFile::Verdict ResumableFile::Accept(long status, std::string_view contentRange) {
  const std::int64_t present = m_Length.load();
  const auto refuse = [&](std::string why) {
    GLog::Error("[ResumableFile] " + m_Path + ": " + why);
    // The reason is stored before the atomic flag is set, so a writer on another thread that sees
    // the flag can read the text.
    m_RefusedWhy = std::move(why);
    m_Refused = true;
    return Verdict::Refuse;
  };
  // With nothing present the file is already empty and no truncate is needed.
  const auto restart = [&] {
    if (present > 0) m_Stream.Truncate();
    m_Length = 0;
  };
  if (status == 206) {
    const auto range = engine::ParseContentRange(contentRange);
    if (!range || !range->first) {
      restart();
      return refuse(fmt::format("a partial answer without a usable Content-Range (\"{0}\"); starting over next time",
                                contentRange.substr(0, 128)));
    }
    const auto first = static_cast<std::int64_t>(*range->first);
    // With 1000 bytes present, a start of 1000 appends, 0 empties the file and accepts the body,
    // and 500 empties the file and refuses, since those bytes would land at the wrong offset.
    if (first == present) return Verdict::Append;
    restart();
    if (first == 0) {
      GLog::Warning(fmt::format("[ResumableFile] {0}: the answer starts at byte 0, not at {1}; writing from the start.",
                                m_Path, present));
      return Verdict::Restart;
    }
    return refuse(fmt::format("the answer starts at byte {0}, not at {1}; starting over next time", first, present));
  }
  if (status == 200) {
    if (present > 0) {
      GLog::Warning(fmt::format("[ResumableFile] {0}: a whole body answered the request for byte {1} on; writing from "
                                "the start.",
                                m_Path, present));
    }
    restart();
    return Verdict::Restart;
  }
  // Refused without emptying the file, so an error status keeps the partial bytes for a later
  // attempt.
  return refuse(fmt::format("status {0} cannot be written", status));
}

void ResumableFile::AcceptOrThrow(long status, std::string_view contentRange) {
  if (Accept(status, contentRange) == Verdict::Refuse) throw engine::IoFailure(m_Path + ": " + m_RefusedWhy, 0);
}

void ResumableFile::Write(const char* data, std::size_t size) {
  if (m_Refused.load()) throw engine::IoFailure(m_Path + ": " + m_RefusedWhy, 0);
  m_Stream.Write(data, size);
  m_Length += static_cast<std::int64_t>(size);
}

std::shared_ptr<ResumableFileReceiver> ResumableFileReceiver::Attach(const std::shared_ptr<engine::WebRequest>& request,
                                                                     std::string path) {
  // The file is opened first because its length decides the Range header; call this before the
  // request is sent.
  auto receiver = std::make_shared<ResumableFileReceiver>(std::move(path));
  if (auto range = receiver->m_File.RangeHeader()) request->SetRequestHeader("Range", *range);
  request->SetDownloadHandler(receiver);
  return receiver;
}

void ResumableFileReceiver::ReceiveResponse(long statusCode,
                                            const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string contentRange;
  for (const auto& [name, value] : headers) {
    // Header names are case-insensitive in HTTP. Without this header the value stays empty, which
    // makes Accept refuse a 206.
    if (strcasecmp(name.c_str(), "Content-Range") == 0) contentRange = value;
  }
  m_Verdict = m_File.Accept(statusCode, contentRange);
}

void ResumableFileReceiver::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  if (m_Verdict && *m_Verdict != ResumableFile::Verdict::Refuse) {
    // Content-Length covers only this answer's body, so the bytes kept are added: 1000 present
    // plus 500 to come gives 1500. After a restart Length is 0 and the body counts alone.
    m_Expected = m_File.Length() + static_cast<std::int64_t>(contentLength);
  }
}

bool ResumableFileReceiver::ReceiveData(const char* data, std::size_t count) {
  // Returning false stops the transfer, so an error page's body never reaches the file.
  if (!m_Verdict || *m_Verdict == ResumableFile::Verdict::Refuse) return false;
  m_File.Write(data, count);
  return true;
}

float ResumableFileReceiver::GetProgress() const {
  // An unknown total reports 0 and avoids dividing by zero. A resumed download does not begin at
  // 0: 1000 of 1500 bytes gives about 0.67.
  if (m_Expected <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(m_File.Length()) / static_cast<double>(m_Expected));
}

}  // namespace vg::assets
