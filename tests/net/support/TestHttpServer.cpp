#include "net/support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace vg::test {

TestHttpServer::TestHttpServer() {
  m_ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (m_ListenFd < 0 || ::bind(m_ListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(m_ListenFd, 16) != 0) {
    throw std::runtime_error("test http server: cannot listen");
  }
  socklen_t length = sizeof(address);
  ::getsockname(m_ListenFd, reinterpret_cast<sockaddr*>(&address), &length);
  m_Port = ntohs(address.sin_port);
  m_AcceptThread = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  {
    std::lock_guard lock(m_Mutex);
    m_Stopping = true;
    for (int fd : m_Connections) ::shutdown(fd, SHUT_RDWR);
  }
  m_Changed.notify_all();
  ::shutdown(m_ListenFd, SHUT_RDWR);
  if (m_AcceptThread.joinable()) m_AcceptThread.join();
  ::close(m_ListenFd);
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(m_Mutex);
    workers = std::move(m_Workers);
  }
  for (std::thread& worker : workers) worker.join();
  for (int fd : m_Connections) ::close(fd);
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

void TestHttpServer::SetStatus(const std::string& path, int status) {
  std::lock_guard lock(m_Mutex);
  m_Status[path] = status;
}

void TestHttpServer::Open(const std::string& path) {
  {
    std::lock_guard lock(m_Mutex);
    m_Open[path] = true;
  }
  m_Changed.notify_all();
}

std::vector<std::string> TestHttpServer::Requests() const {
  std::lock_guard lock(m_Mutex);
  return m_Requests;
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_Mutex);
  return m_Changed.wait_for(lock, timeout, [&] { return m_Requests.size() >= count; });
}

void TestHttpServer::AcceptLoop() {
  for (;;) {
    const int fd = ::accept4(m_ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    std::lock_guard lock(m_Mutex);
    if (m_Stopping) {
      ::close(fd);
      return;
    }
    m_Connections.push_back(fd);
    m_Workers.emplace_back([this, fd] { Serve(fd); });
  }
}

void TestHttpServer::Serve(int fd) {
  std::string request;
  char chunk[1024];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const ssize_t read = ::recv(fd, chunk, sizeof(chunk), 0);
    if (read <= 0) break;
    request.append(chunk, static_cast<std::size_t>(read));
  }
  const std::size_t methodEnd = request.find(' ');
  const std::size_t pathEnd = request.find(' ', methodEnd + 1);
  if (methodEnd == std::string::npos || pathEnd == std::string::npos) return;
  const std::string path = request.substr(methodEnd + 1, pathEnd - methodEnd - 1);
  int status = 200;
  {
    std::unique_lock lock(m_Mutex);
    m_Requests.push_back(request.substr(0, methodEnd) + " " + path);
    m_Changed.notify_all();
    m_Changed.wait(lock, [&] { return m_Stopping || m_Open[path]; });
    if (m_Stopping) return;
    if (auto found = m_Status.find(path); found != m_Status.end()) status = found->second;
  }
  const std::string reason = status == 200 ? "OK" : (status == 404 ? "Not Found" : "Error");
  const std::string response = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  ::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
}

}  // namespace vg::test
