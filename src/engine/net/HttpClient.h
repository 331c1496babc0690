#pragma once
// A streaming HTTP client for worker threads (libcurl; one transfer thread per response):
//
//   HttpClient client;                                   // gzip/deflate, TLS verified
//   client.AddDefaultHeader("User-Agent", "mrkt");       // kept unless a request sets its own
//   auto response = client.Send(url, {{"Range", "bytes=100-"}});
//   if (response->WaitForHeaders(15.0, token) != HttpWait::Ready) ...;   // completion at headers
//   response->EnsureSuccessStatusCode();                 // throws HttpRequestFailure
//   std::size_t n = 0;
//   while (response->Read(buffer, size, 10.0, token, n) == HttpWait::Ready && n > 0) Use(buffer, n);
//
// Waits end at the first of: the event, the time-out (real seconds of the engine clock,
// RealMonotonicSeconds, so a test's FakeClock steps it and fixed game steps do not), the token,
// or Close. Close may come from any thread and ends a pending wait at once (it throws "Cannot
// access a closed Stream."), also while the server stalls: the transfer thread polls curl's
// multi handle with a wake-up. A transfer that broke off throws its failure
// (engine/base/Failure.h) from the wait that observes it. Only http and https are
// accepted; redirects are followed (at most 5).

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/threading/CancellationToken.h"

namespace vg::engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpWait { Ready, TimedOut, Cancelled };

class HttpResponse {
 public:
  ~HttpResponse();
  HttpResponse(const HttpResponse&) = delete;
  HttpResponse& operator=(const HttpResponse&) = delete;

  // Ready once the status and headers of the final response are known (or the transfer ended;
  // then its failure is thrown).
  HttpWait WaitForHeaders(double timeoutSeconds, const CancellationToken& token);
  int StatusCode() const;
  // A response header by name (case-insensitive); empty when absent.
  std::string Header(std::string_view name) const;
  // Throws HttpRequestFailure for a status outside 2xx.
  void EnsureSuccessStatusCode() const;

  // Ready with `read` > 0 for data, with `read` 0 at the end of the body.
  HttpWait Read(char* buffer, std::size_t size, double timeoutSeconds, const CancellationToken& token,
                std::size_t& read);

  // Ends the transfer and every wait; safe from any thread, more than once.
  void Close();
  bool IsClosed() const;

  // Bytes received so far and still unread in memory is bounded by this.
  static constexpr std::size_t kMaxBufferedBytes = 512 * 1024;

 private:
  friend class HttpClient;
  struct State;
  explicit HttpResponse(std::shared_ptr<State> state);

  std::shared_ptr<State> m_State;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Added to every request that does not name the header itself.
  void AddDefaultHeader(std::string name, std::string value);
  // Starts a GET. Throws InvalidArgumentFailure for a URL that is not http(s)://host...
  std::shared_ptr<HttpResponse> Send(const std::string& url, const HttpHeaders& headers = {});

  // True for a URL this client accepts.
  static bool IsValidUrl(std::string_view url);

 private:
  std::mutex m_Mutex;
  HttpHeaders m_DefaultHeaders;
};

}  // namespace vg::engine
