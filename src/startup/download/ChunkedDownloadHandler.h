#pragma once
// A resumable receiver for one engine web request (GET): the body streams into destination +
// ".ptg"; the next handler for the same destination resumes it with a Range header; a complete
// transfer moves it over the destination. A side file "<crc32 of the destination>.pti" beside the
// destination names the temporary file, so a stale one (of a former data folder, say) is removed.
//
//   auto request = engine::WebRequest::Get(url);
//   auto handler = ChunkedDownloadHandler::Attach(request, destination);
//   request->Send();
//
// The side file is read from disk, so its content is outside input: only a single file name in
// the side file's own folder is accepted; anything else is ignored (and never deleted). The
// answer is judged by ResumableFile: a 206 must start at the bytes already present
// (Content-Range); a 200 answer to a ranged request starts the temporary file over. Main thread
// (the web request driver's phase).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/WebRequest.h"
#include "assets/patch/ResumableFile.h"

namespace vg::startup {

class ChunkedDownloadHandler final : public engine::DownloadHandlerScript {
 public:
  static constexpr const char* kDownloadSuffix = ".ptg";
  static constexpr const char* kDeclareSuffix = ".pti";
  static constexpr std::size_t kReceiveBufferSize = 204800;
  static constexpr std::size_t kMaxSideFileBytes = 4096;

  // Creates the handler, sets the request's Range header and installs the handler on it.
  static std::shared_ptr<ChunkedDownloadHandler> Attach(const std::shared_ptr<engine::WebRequest>& request,
                                                        std::string filePath);
  ~ChunkedDownloadHandler() override;

  bool ReceiveData(const char* data, std::size_t count) override;
  void ReceiveResponse(long statusCode, const std::vector<std::pair<std::string, std::string>>& headers) override;
  void ReceiveContentLengthHeader(std::uint64_t contentLength) override;
  float GetProgress() const override;
  // Throws IoFailure "File is not Exist: <path>" when the temporary file is gone.
  void CompleteContent() override;
  void Dispose();

  // The destination once complete, else the temporary file.
  std::string filePath() const { return m_Completed ? m_FilePath : TempPath(); }
  std::string TempPath() const { return m_FilePath + kDownloadSuffix; }
  const std::string& sideFilePath() const { return m_CrcPath; }
  std::int64_t contentLength() const { return m_ContentLength; }
  std::int64_t downloadedLength() const { return m_DownloadedLength; }

  // CRC-32 (reflected 0xEDB88320) of the UTF-8 bytes, lower-case hex, at least two digits.
  static std::string CalculateCrc32(std::string_view text);
  // The temporary file a side file names, when it is a single file name inside `folder`.
  static std::optional<std::string> AcceptDeclaredPath(std::string_view content, const std::string& folder);

 private:
  ChunkedDownloadHandler(std::string filePath);
  void CheckLocalDownloadPackage();

  std::string m_FilePath;
  std::string m_CrcPath;
  std::unique_ptr<assets::ResumableFile> m_File;
  bool m_ContentLengthReceived = false;
  bool m_Refused = false;
  bool m_Completed = false;
  std::int64_t m_ContentLength = 0;
  std::int64_t m_DownloadedLength = 0;
};

}  // namespace vg::startup
