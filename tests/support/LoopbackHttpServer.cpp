#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vg::test {

namespace {
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  auto found = headers.find(Lower(name));
  return found == headers.end() ? std::string() : found->second;
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  return headers.count(Lower(name)) > 0;
}

LoopbackHttpServer::LoopbackHttpServer() = default;

LoopbackHttpServer::~LoopbackHttpServer() {
  Release();
  m_Server.stop();
  if (m_Thread.joinable()) m_Thread.join();
}

void LoopbackHttpServer::Start() {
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

void LoopbackHttpServer::Release() {
  {
    std::lock_guard lock(m_Mutex);
    m_Released = true;
  }
  m_ReleasedChanged.notify_all();
}

RefusingPort::RefusingPort() {
  m_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
