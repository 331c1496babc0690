#pragma once
// HTTP requests driven by the frame loop (libcurl's multi interface, pumped once per frame).
//
//   auto request = WebRequest::Post(url, body, "text/plain");
//   request->SetRequestHeader("File-Name", name);
//   request->SetTimeout(10);
//   request->Send();
//   co_await request;                       // a routine waits until IsDone()
//   if (request->result() == WebRequestResult::Success) ...
//
// Completion is observed on a frame after the one in which Send was called, never inside Send.
// Time-outs are measured on the engine clock's real time (RealMonotonicSeconds): tests step them
// with a FakeClock, and a run on fixed game steps still waits real seconds. Main thread
// only; a running request is aborted when its last reference goes away or the runtime ends.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg::engine {

enum class WebRequestResult : int {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,      // no answer: refused, unreachable, timed out, aborted
  ProtocolError = 3,        // the server answered with a code of 400 or above
  DataProcessingError = 4,  // the answer could not be received or stored (e.g. a file write)
};

// A receiver of a request's body in place of the memory buffer or the download file: the status
// and headers of the answer, the announced length once, the data as it arrives, and the end of a
// successful transfer. Main thread (inside the driver's frame phase). An exception from
// CompleteContent fails the request as a DataProcessingError carrying it.
class DownloadHandlerScript {
 public:
  virtual ~DownloadHandlerScript() = default;
  // False stops the transfer (a DataProcessingError).
  virtual bool ReceiveData(const char* data, std::size_t count) = 0;
  virtual void ReceiveResponse(long statusCode, const std::vector<std::pair<std::string, std::string>>& headers) {}
  virtual void ReceiveContentLengthHeader(std::uint64_t contentLength) {}
  virtual void CompleteContent() {}
  virtual float GetProgress() const { return 0.0f; }
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Head(std::string url);
  // Reads a file of the application's own (below the content folder, such as the streaming
  // assets) the way a download is read: completion in a later frame, the text in
  // downloadedText(), a missing file as a failure. Only this factory may read file:// URLs.
  static std::shared_ptr<WebRequest> GetLocalFile(const std::string& path);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::string contentType = "application/octet-stream");

  WebRequest(std::string method, std::string url);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& method() const { return m_Method; }
  const std::string& url() const { return m_Url; }

  // Before Send.
  void SetRequestHeader(std::string name, std::string value);
  void SetUploadData(std::string body);
  // Writes the body to a file (created when missing; appended to when `append`) instead of
  // keeping it in memory. A failed appending download is cut back to the file's earlier length,
  // unless `keepPartialOnFailure`: then the bytes received before an abort, a time-out or a lost
  // connection stay, so a later request can resume with a Range header. An error status still
  // writes nothing, and a failed write still restores the earlier length. A replacing download
  // keeps the old file on any failure.
  void SetDownloadFile(std::string path, bool append = true, bool keepPartialOnFailure = false);
  // Hands the body to `handler` (instead of memory or a file). An error status hands it nothing.
  void SetDownloadHandler(std::shared_ptr<DownloadHandlerScript> handler);
  const std::shared_ptr<DownloadHandlerScript>& downloadHandler() const { return m_Handler; }
  // Real seconds (the engine clock's RealMonotonicSeconds) from Send to completion; 0 means none.
  void SetTimeout(double seconds);
  // A body kept in memory that grows past this ends the request as a DataProcessingError.
  static constexpr std::uint64_t kDefaultMaxBodyBytes = 256ull << 20;
  void SetMaxBodyBytes(std::uint64_t bytes);
  // Redirects (at most kMaxRedirects) are followed only when asked.
  static constexpr long kMaxRedirects = 10;
  void SetFollowRedirects(bool follow);

  void Send();
  // Ends a running request as a connection error with the text "Request aborted".
  void Abort();

  bool IsDone() const { return m_Result != WebRequestResult::InProgress; }
  bool IsSent() const { return m_Sent; }
  WebRequestResult result() const { return m_Result; }
  long responseCode() const { return m_ResponseCode; }
  // Empty on success; e.g. "Request timeout", "Cannot connect to destination host",
  // "HTTP/1.1 404 Not Found".
  const std::string& error() const { return m_Error; }
  // What a request that did not succeed ran into, as one of the failures of
  // engine/base/Failure.h (a refused connection is a SocketFailure, an error status an
  // HttpRequestFailure, a time-out a TimeoutFailure, ...); none while running or on success.
  const std::exception_ptr& failure() const { return m_Failure; }

  float downloadProgress() const;
  float uploadProgress() const;
  std::uint64_t downloadedBytes() const { return m_DownloadedBytes; }
  std::uint64_t uploadedBytes() const { return m_UploadedBytes; }
  // The body received in memory (empty when downloading to a file).
  const std::string& downloadedText() const { return m_Body; }
  // A response header by name (case-insensitive); empty when absent.
  std::string GetResponseHeader(std::string_view name) const;

  // Called once on the main thread when the request ends (also when aborted or timed out), in
  // the driver's frame phase. Set it before Send. Not called for a request that is dropped or
  // still running when the runtime shuts down.
  void OnCompleted(std::function<void(WebRequest&)> callback);

 private:
  friend class WebRequestDriver;

  std::string m_Method;
  std::string m_Url;
  std::vector<std::pair<std::string, std::string>> m_RequestHeaders;
  std::string m_Upload;
  std::string m_DownloadPath;
  bool m_AppendDownload = true;
  bool m_KeepPartialDownload = false;
  double m_Timeout = 0.0;
  std::uint64_t m_MaxBodyBytes = kDefaultMaxBodyBytes;
  bool m_FollowRedirects = false;
  bool m_LocalFile = false;
  std::shared_ptr<DownloadHandlerScript> m_Handler;

  bool m_Sent = false;
  WebRequestResult m_Result = WebRequestResult::InProgress;
  long m_ResponseCode = 0;
  std::string m_Error;
  std::exception_ptr m_Failure;
  std::string m_Body;
  std::vector<std::pair<std::string, std::string>> m_ResponseHeaders;
  std::uint64_t m_DownloadedBytes = 0;
  std::uint64_t m_DownloadTotal = 0;
  std::uint64_t m_UploadedBytes = 0;
  std::function<void(WebRequest&)> m_OnCompleted;

  // The driver's per-transfer state (curl handle, file, timing).
  struct Transfer;
  std::unique_ptr<Transfer> m_Transfer;
};

}  // namespace vg::engine
