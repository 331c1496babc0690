#pragma once
// The state of one running request, shared by WebRequest and WebRequestDriver only. It belongs
// to its request, so curl's callbacks (which receive it) never outlive the request: the driver
// takes the easy handle out of the multi handle before the transfer is destroyed.

#include <curl/curl.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/WebRequest.h"
#include "engine/storage/FileUtil.h"

namespace vg::engine {

class WebRequestDriver;

struct WebRequest::Transfer {
  // Response headers above this total end the request as a DataProcessingError.
  static constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

  Transfer() = default;
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  WebRequestDriver* driver = nullptr;  // cleared when the driver ends first
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* connectTo = nullptr;
  std::int64_t sentFrame = 0;
  double sentSeconds = 0.0;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // What curl delivered so far.
  std::string statusLine;
  std::vector<std::pair<std::string, std::string>> responseHeaders;
  std::size_t headerBytes = 0;
  std::string body;
  std::uint64_t maxBodyBytes = 0;

  // Downloads to a file: written to `writePath` (the target when appending, else a ".tmp"
  // sibling renamed over the target on success, so a failed download keeps the old file).
  bool toFile = false;
  std::string targetPath;
  std::string writePath;
  bool appendMode = false;
  bool keepPartial = false;           // an interrupted appending download keeps what it wrote
  std::uint64_t appendStartSize = 0;  // restored when an appending download fails
  bool fileFinished = false;
  AppendFileWriter file;

  // A script handler receiving the body (see DownloadHandlerScript).
  std::shared_ptr<DownloadHandlerScript> handler;
  bool contentLengthSent = false;

  // Set by a callback that refused data; ends the request as a DataProcessingError.
  std::optional<std::string> storeFailure;
  std::exception_ptr storeException;  // what the download handler threw, when it did
  int storeErrno = 0;  // errno behind a refused body write, 0 when the limit refused it
  int fileErrno = 0;   // errno behind a failed FinishFile

  enum class FileOutcome {
    Complete,     // the whole body arrived
    Interrupted,  // aborted, timed out, dropped or the connection was lost
    Failed,       // an error status or the body could not be stored
  };
  static FileOutcome OutcomeOf(WebRequestResult result);
  // Closes a file download; renames the ".tmp" file into place when complete, removes it (or
  // cuts the appended file back) otherwise, except for an interrupted download that keeps its
  // partial body. False (with `error`) when the file could not be finished.
  bool FinishFile(FileOutcome outcome, std::string& error);
};

}  // namespace vg::engine
