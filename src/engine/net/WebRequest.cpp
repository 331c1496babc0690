/*
 * Keeps a request's settings until it is sent and its outcome afterwards, while WebRequestDriver
 * does the transfer and writes the outcome fields directly. Send locks the transfer settings
 * through m_Sent and passes the request to the runtime's driver. From then until the driver
 * releases it, m_Transfer links the two, and Abort and the destructor reach the driver through it.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/log/Logger.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/net/WebTransfer.h"

namespace vg::engine {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Header names are tokens; values may not break the header block.
bool IsValidHeader(std::string_view name, std::string_view value) {
  if (name.empty()) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // The range refuses control characters, space, DEL and non-ASCII bytes; a colon would end the
    // name early. Without the unsigned cast, bytes from 128 up could compare as negative numbers.
    if (u <= 32 || u >= 127 || c == ':') return false;
  }
  return value.find_first_of("\r\n", 0) == std::string_view::npos &&
         value.find('\0') == std::string_view::npos;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>("GET", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::GetLocalFile(const std::string& path) {
  // Every byte outside the unreserved set and '/' is escaped; curl decodes the path again.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  std::string url = "file://";
  for (const char c : ec ? path : absolute.string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url.push_back(c);
    } else {
      url.push_back('%');
      url.push_back(kHex[u >> 4]);
      url.push_back(kHex[u & 15]);
    }
  }
  auto request = std::make_shared<WebRequest>("GET", std::move(url));
  // The driver allows the file protocol for this flag alone, so it must be set before Send.
  request->m_LocalFile = true;
  return request;
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
  return std::make_shared<WebRequest>("HEAD", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto request = std::make_shared<WebRequest>("POST", std::move(url));
  request->SetRequestHeader("Content-Type", std::move(contentType));
  request->SetUploadData(std::move(body));
  return request;
}

WebRequest::WebRequest(std::string method, std::string url)
    : m_Method(std::move(method)), m_Url(std::move(url)) {}

WebRequest::~WebRequest() {
  // A request that was not sent, or has already finished, has no transfer and nothing to detach.
  if (m_Transfer && m_Transfer->driver != nullptr) m_Transfer->driver->Detach(*this);
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (m_Sent) {
    Debug::LogWarning("[WebRequest] headers cannot change after Send: " + name);
    return;
  }
  if (!IsValidHeader(name, value)) {
    Debug::LogWarning("[WebRequest] invalid request header refused: " + name.substr(0, 64));
    return;
  }
  // A name is kept once whatever its case: setting "content-type" after Post replaces the value
  // and keeps the spelling "Content-Type".
  for (auto& [existing, existingValue] : m_RequestHeaders) {
    if (EqualsIgnoreCase(existing, name)) {
      existingValue = std::move(value);
      return;
    }
  }
  m_RequestHeaders.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetUploadData(std::string body) {
  if (!m_Sent) m_Upload = std::move(body);
}

void WebRequest::SetDownloadFile(std::string path, bool append, bool keepPartialOnFailure) {
  if (m_Sent) return;
  m_DownloadPath = std::move(path);
  m_AppendDownload = append;
  m_KeepPartialDownload = keepPartialOnFailure;
}

void WebRequest::SetTimeout(double seconds) {
  // Negative values and NaN fail the comparison and become 0, which means no time-out.
  if (!m_Sent) m_Timeout = seconds > 0.0 ? seconds : 0.0;
}

void WebRequest::SetMaxBodyBytes(std::uint64_t bytes) {
  if (!m_Sent) m_MaxBodyBytes = bytes;
}

void WebRequest::SetFollowRedirects(bool follow) {
  if (!m_Sent) m_FollowRedirects = follow;
}

void WebRequest::OnCompleted(std::function<void(WebRequest&)> callback) {
  m_OnCompleted = std::move(callback);
}

void WebRequest::Send() {
  if (m_Sent) {
    Debug::LogWarning("[WebRequest] a request is sent only once: " + m_Url);
    return;
  }
  // Set before the driver starts, because curl gets a pointer into m_Upload and the setters must
  // no longer change it.
  m_Sent = true;
  Runtime& runtime = Runtime::Current();
  if (runtime.IsShutDown()) {
    // No frame will run again, so nothing could ever complete it.
    m_Result = WebRequestResult::ConnectionError;
    m_Error = "Request aborted";
    return;
  }
  runtime.Extension<WebRequestDriver>().Start(*this);
}

void WebRequest::Abort() {
  // Aborting before Send or after completion does nothing, so a finished result is not
  // overwritten.
  if (!m_Sent || IsDone()) return;
  if (m_Transfer && m_Transfer->driver != nullptr) m_Transfer->driver->Abort(*this);
}

float WebRequest::downloadProgress() const {
  if (IsDone()) return 1.0f;
  // The total is 0 while the length is unknown, so progress stays 0 until the request is done.
  // With 50 of 200 bytes it is 0.25.
  if (m_DownloadTotal == 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(m_DownloadedBytes) /
                                           static_cast<double>(m_DownloadTotal)));
}

float WebRequest::uploadProgress() const {
  if (IsDone()) return 1.0f;
  if (m_Upload.empty()) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(m_UploadedBytes) /
                                           static_cast<double>(m_Upload.size())));
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
  // The headers are filled in when the request finishes, so a running request finds none. Of
  // several headers with the same name, the first is returned.
  for (const auto& [key, value] : m_ResponseHeaders) {
    if (EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

}  // namespace vg::engine
