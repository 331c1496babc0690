/*
 * Runs an HTTP server on a background thread, so handlers execute on the library's threads while
 * the test reads their results; the mutex and the atomics carry the data between them. ServeFile
 * streams a body in chunks and consults the options before each chunk to cut, stall or slow it.
 * Two one-way flags, one for handlers and one for stalled bodies, share a condition variable. A
 * second type only reserves a port and never accepts on it.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace vg::test {

namespace {
// The unsigned char parameter matters: tolower is undefined for negative values, which a plain
// char can hold.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

// Record stores names in lower case, so the lookup lowers its argument to match.
std::string RecordedRequest::Header(const std::string& name) const {
  auto found = headers.find(Lower(name));
  return found == headers.end() ? std::string() : found->second;
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  return headers.count(Lower(name)) > 0;
}

LoopbackHttpServer::LoopbackHttpServer() = default;

// Both kinds of waiters are let go before the server stops; a handler still blocked on the
// condition variable would keep the join from finishing.
LoopbackHttpServer::~LoopbackHttpServer() {
  Release();
  ReleaseStall();
  m_Server.stop();
  if (m_Thread.joinable()) m_Thread.join();
}

void LoopbackHttpServer::Start() {
  // Binding happens on the caller's thread, so the port is known and Url() is usable once Start
  // returns.
  m_Port = m_Server.bind_to_any_port("127.0.0.1");
  if (m_Port <= 0) throw std::runtime_error("cannot bind a loopback port");
  m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
  // stop() only reaches a server whose accept loop runs, so the destructor must not come first.
  while (!m_Server.is_running()) std::this_thread::yield();
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

void LoopbackHttpServer::Record(const httplib::Request& request) {
  RecordedRequest recorded;
  recorded.method = request.method;
  recorded.path = request.path;
  for (const auto& [name, value] : request.headers) recorded.headers.emplace(Lower(name), value);
  recorded.body = request.body;
  std::lock_guard lock(m_Mutex);
  m_Requests.push_back(std::move(recorded));
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(m_Mutex);
  return m_Requests;
}

void LoopbackHttpServer::WaitUntilReleased() {
  std::unique_lock lock(m_Mutex);
  m_ReleasedChanged.wait(lock, [this] { return m_Released; });
}

// The flag is set under the mutex so that a waiter between its check and its sleep cannot miss the
// wake-up. It is never cleared, so later waits return at once.
void LoopbackHttpServer::Release() {
  {
    std::lock_guard lock(m_Mutex);
    m_Released = true;
  }
  m_ReleasedChanged.notify_all();
}

void LoopbackHttpServer::SetServeOptions(ServeOptions options) {
  std::lock_guard lock(m_Mutex);
  m_ServeOptions = std::move(options);
}

void LoopbackHttpServer::ReleaseStall() {
  {
    std::lock_guard lock(m_Mutex);
    m_StallReleased = true;
  }
  m_ReleasedChanged.notify_all();
}

void LoopbackHttpServer::ServeFile(const std::string& path, std::shared_ptr<const std::string> body,
                                   ServeOptions options) {
  // The options belong to the server, not to the path: with several files registered, the latest
  // options apply to them all.
  SetServeOptions(std::move(options));
  m_Server.Get(path, [this, body](const httplib::Request& request, httplib::Response& response) {
    Record(request);
    ServeOptions options;
    int status = 200;
    {
      std::lock_guard lock(m_Mutex);
      // The copy is taken before the status is popped and stays with this request, so a later
      // SetServeOptions affects only requests that start after it. With statuses 503, 503 the
      // first two requests fail and the third gets 200.
      options = m_ServeOptions;
      if (!m_ServeOptions.statuses.empty()) {
        status = m_ServeOptions.statuses.front();
        m_ServeOptions.statuses.pop_front();
      }
    }
    const int active = ++m_ActiveTransfers;
    int seen = m_MaxActiveTransfers.load();
    // A failed exchange reloads the current maximum into `seen`, so the loop ends once the stored
    // value is at least `active`.
    while (active > seen && !m_MaxActiveTransfers.compare_exchange_weak(seen, active)) {
    }
    if (status != 200) {
      response.status = status;
      response.set_content("error " + std::to_string(status), "text/plain");
      // Replies without a content provider have no completion callback, so they lower the count by
      // hand.
      --m_ActiveTransfers;
      return;
    }
    const std::string range = request.has_header("Range") ? request.get_header_value("Range") : std::string();
    // "bytes=100-" gives 100, since parsing stops at the dash; no range, or another form, gives 0.
    const std::int64_t asked = range.rfind("bytes=", 0) == 0 ? std::atoll(range.c_str() + 6) : 0;
    if (options.misplaceRangeBy != 0 && asked > 0) {
      const auto size = static_cast<std::int64_t>(body->size());
      // For a body of 1000 bytes, a request from 100 with an offset of 50 starts at 150 and is
      // labelled "bytes 150-999/1000".
      const std::int64_t first = std::clamp<std::int64_t>(asked + options.misplaceRangeBy, 0, size - 1);
      response.status = 206;
      response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(size - 1) + "/" +
                                               std::to_string(size));
      response.set_content(body->substr(static_cast<std::size_t>(first)), "application/octet-stream");
      --m_ActiveTransfers;
      return;
    }
    if (!options.honourRange) {
      // The server library slices the body by the request's ranges after the handler (even with
      // an explicit 200), so they are dropped to send the whole body.
      const_cast<httplib::Request&>(request).ranges.clear();
      response.status = 200;
    }
    response.set_content_provider(
        body->size(), "application/octet-stream",
        [this, body, options](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          std::size_t chunk = std::min<std::size_t>(length, 64 * 1024);
          if (options.dripBytes > 0) chunk = std::min(chunk, options.dripBytes);
          const auto position = static_cast<std::int64_t>(offset);
          // Chunks are trimmed to end exactly on the limit. With a limit of 100000 and a large
          // enough body, the chunks are 65536 and 34464 bytes, and the next call returns false,
          // which ends the transfer.
          if (options.dropAtByte >= 0) {
            if (position >= options.dropAtByte) return false;
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(options.dropAtByte - position));
          }
          if (options.stallAtByte >= 0) {
            if (position >= options.stallAtByte) {
              std::unique_lock lock(m_Mutex);
              // A released stall does not resume the body: the provider returns false and the
              // transfer ends short.
              m_ReleasedChanged.wait(lock, [this] { return m_StallReleased; });
              return false;
            }
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(options.stallAtByte - position));
          }
          if (options.dripMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(options.dripMicros));
          if (!sink.write(body->data() + offset, chunk)) return false;
          m_BytesServed += static_cast<std::int64_t>(chunk);
          return true;
        },
        [this](bool) { --m_ActiveTransfers; });
  });
}

RefusingPort::RefusingPort() {
  m_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, and getsockname then tells which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (m_Fd < 0 || ::bind(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot reserve a loopback port");
  }
  m_Port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
  if (m_Fd >= 0) ::close(m_Fd);
}

std::string RefusingPort::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

}  // namespace vg::test
