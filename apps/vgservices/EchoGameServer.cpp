#include "EchoGameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "net/frame/BigEndianConverter.h"
#include "net/frame/FrameFormat.h"

namespace vg::services {

using net::BigEndianConverter;

namespace {

struct Connection {
  int fd = -1;
  std::vector<std::uint8_t> in;
  std::vector<std::uint8_t> out;
};

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

EchoGameServer::EchoGameServer(int port) {
  m_ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_ListenFd < 0) throw std::runtime_error("game server: socket failed");
  const int one = 1;
  ::setsockopt(m_ListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(m_ListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(m_ListenFd, 16) != 0) {
    const std::string reason = std::strerror(errno);
    CloseFd(m_ListenFd);
    throw std::runtime_error("game server: cannot listen on port " + std::to_string(port) + ": " + reason);
  }
  socklen_t length = sizeof(address);
  ::getsockname(m_ListenFd, reinterpret_cast<sockaddr*>(&address), &length);
  m_Port = ntohs(address.sin_port);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    CloseFd(m_ListenFd);
    throw std::runtime_error("game server: pipe failed");
  }
  m_WakeRead = pipeFds[0];
  m_WakeWrite = pipeFds[1];
  m_Thread = std::thread([this] { Run(); });
}

EchoGameServer::~EchoGameServer() {
  Stop();
  CloseFd(m_ListenFd);
  CloseFd(m_WakeRead);
  CloseFd(m_WakeWrite);
}

void EchoGameServer::Stop() {
  if (m_Stopping.exchange(true)) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(m_WakeWrite, &byte, 1);
  if (m_Thread.joinable()) m_Thread.join();
}

bool EchoGameServer::Answer(std::vector<std::uint8_t>& pending, std::vector<std::uint8_t>& out) {
  std::size_t position = 0;
  bool valid = true;
  while (pending.size() - position >= static_cast<std::size_t>(net::kClientHeaderLength)) {
    const std::span<const std::uint8_t> view(pending.data() + position, pending.size() - position);
    const std::uint8_t flags = view[0];
    const std::int16_t serial = BigEndianConverter::ToInt16(view, 1);
    const std::int16_t command = BigEndianConverter::ToInt16(view, 3);
    const std::int32_t length = BigEndianConverter::ToInt32(view, 5);
    if (length < 0 || length > net::kDefaultMaxBodyLength) {
      valid = false;
      break;
    }
    const std::size_t frameLength = net::kClientHeaderLength + static_cast<std::size_t>(length);
    if (view.size() < frameLength) break;
    const bool heartbeat = command == kHeartbeatCommand;
    BigEndianConverter::Append(out, std::int16_t{0});
    out.push_back(heartbeat ? std::uint8_t{0} : flags);
    BigEndianConverter::Append(out, serial);
    BigEndianConverter::Append(out, command);
    BigEndianConverter::Append(out, heartbeat ? std::int32_t{0} : length);
    if (!heartbeat) out.insert(out.end(), view.begin() + net::kClientHeaderLength, view.begin() + frameLength);
    position += frameLength;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(position));
  return valid;
}

void EchoGameServer::Run() {
  std::vector<Connection> connections;
  std::vector<pollfd> polled;
  std::uint8_t chunk[64 * 1024];
  while (!m_Stopping.load()) {
    polled.clear();
    polled.push_back({m_WakeRead, POLLIN, 0});
    polled.push_back({m_ListenFd, POLLIN, 0});
    for (const Connection& connection : connections) {
      polled.push_back({connection.fd, static_cast<short>(POLLIN | (connection.out.empty() ? 0 : POLLOUT)), 0});
    }
    if (::poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (polled[0].revents != 0) break;
    if (polled[1].revents & POLLIN) {
      for (;;) {
        const int fd = ::accept4(m_ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        connections.push_back({fd, {}, {}});
      }
    }
    // polled[2 + i] belongs to connections[i] as they were before this round's accepts.
    const std::size_t known = polled.size() - 2;
    for (std::size_t i = 0; i < known; ++i) {
      Connection& connection = connections[i];
      const short events = polled[2 + i].revents;
      bool open = true;
      if (events & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t read = ::recv(connection.fd, chunk, sizeof(chunk), 0);
        if (read > 0) {
          connection.in.insert(connection.in.end(), chunk, chunk + read);
          open = Answer(connection.in, connection.out);
        } else if (read == 0 || (errno != EAGAIN && errno != EINTR)) {
          open = false;
        }
      }
      while (open && !connection.out.empty()) {
        const ssize_t sent = ::send(connection.fd, connection.out.data(), connection.out.size(), MSG_NOSIGNAL);
        if (sent < 0) {
          open = errno == EAGAIN || errno == EINTR;
          break;
        }
        connection.out.erase(connection.out.begin(), connection.out.begin() + sent);
      }
      if (!open) CloseFd(connection.fd);
    }
    std::erase_if(connections, [](const Connection& connection) { return connection.fd < 0; });
  }
  for (Connection& connection : connections) CloseFd(connection.fd);
}

}  // namespace vg::services
