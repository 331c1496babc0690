#pragma once
// The partial file of a download that resumes: it opens (or creates) the file, keeps what is
// there, asks for the rest with a Range header, and judges the answer before any byte is written.
//
//   ResumableFile file(tempPath);
//   if (auto range = file.RangeHeader()) headers.emplace_back("Range", *range);
//   ... the answer's headers arrive ...
//   file.AcceptOrThrow(status, contentRangeHeader);   // or Accept() for the verdict
//   while (...) file.Write(data, size);
//
// The verdict: a 206 whose Content-Range starts at the bytes already present continues the file;
// a 200 (a whole body) or a 206 starting at 0 starts the file again; a 206 starting anywhere else
// empties the file and is refused (the next attempt asks from the start); any other status is
// refused. Write and Close may come from different threads (Close ends a pending write).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <memory>
#include <utility>
#include <vector>

#include "assets/patch/PatchFileStream.h"
#include "engine/net/WebRequest.h"

namespace vg::assets {

class ResumableFile {
 public:
  enum class Verdict {
    Append,   // the answer continues the file
    Restart,  // the answer starts at byte 0; the file was emptied
    Refuse,   // the answer cannot be written
  };

  // Opens `path` for writing at its end, creating it when absent. Throws IoFailure.
  explicit ResumableFile(std::string path);
  ResumableFile(const ResumableFile&) = delete;
  ResumableFile& operator=(const ResumableFile&) = delete;

  const std::string& path() const { return m_Path; }
  // The bytes present when the file was opened: where the request asks to continue.
  std::int64_t resumeFrom() const { return m_ResumeFrom; }
  // The bytes in the file now.
  std::int64_t Length() const { return m_Length.load(); }
  // "bytes=N-" when there is something to continue, else none.
  std::optional<std::string> RangeHeader() const;

  // Judges the answer's status and Content-Range value (empty when absent); empties the file for
  // Restart and for a misplaced 206. Logs a line for everything but a plain continuation.
  Verdict Accept(long status, std::string_view contentRange);
  // Accept, throwing IoFailure when the answer is refused.
  void AcceptOrThrow(long status, std::string_view contentRange);

  // Throws IoFailure when the write fails, the file was closed or the answer was refused.
  void Write(const char* data, std::size_t size);
  void Flush() { m_Stream.Flush(); }
  // Any thread, more than once.
  void Close() { m_Stream.Close(); }

 private:
  const std::string m_Path;
  const std::int64_t m_ResumeFrom;
  PatchFileStream m_Stream;
  std::atomic<std::int64_t> m_Length;
  std::atomic<bool> m_Refused{false};
  std::string m_RefusedWhy;  // set before m_Refused
};

// A web request's body written through a ResumableFile: the answer is judged before its first
// byte (a refused one stops the transfer), and what arrived stays when the transfer ends early,
// so the next request resumes behind it.
//
//   auto receiver = ResumableFileReceiver::Attach(request, tempPath);   // sets the Range header
//   request->Send();
class ResumableFileReceiver final : public engine::DownloadHandlerScript {
 public:
  // Throws IoFailure when the file cannot be opened.
  static std::shared_ptr<ResumableFileReceiver> Attach(const std::shared_ptr<engine::WebRequest>& request,
                                                       std::string path);

  bool ReceiveData(const char* data, std::size_t count) override;
  void ReceiveResponse(long statusCode, const std::vector<std::pair<std::string, std::string>>& headers) override;
  void ReceiveContentLengthHeader(std::uint64_t contentLength) override;
  float GetProgress() const override;
  void CompleteContent() override { m_File.Close(); }

  const ResumableFile& file() const { return m_File; }
  // The answer's verdict; none before the answer arrived.
  std::optional<ResumableFile::Verdict> verdict() const { return m_Verdict; }
  void Close() { m_File.Close(); }

  explicit ResumableFileReceiver(std::string path) : m_File(std::move(path)) {}

 private:
  ResumableFile m_File;
  std::optional<ResumableFile::Verdict> m_Verdict;
  std::int64_t m_Expected = 0;  // the file's length once the answer is complete; 0 when unknown
};

}  // namespace vg::assets
