/*
 * Provides a TCP game server on the loopback interface that records what clients send and lets a
 * test decide what they get back. One thread accepts connections, and each connection has a reader
 * thread that stores the raw bytes, cuts them into frames and can answer heartbeats. A mutex
 * guards the recorded data and the state flags, and a condition variable wakes tests waiting for
 * connections or frames. Sends go to the newest connection. Kill ends the threads in a fixed order
 * and also serves as the destructor.
 */
#include "net/support/TestGameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "net/frame/BigEndianConverter.h"

namespace vg::test {

using net::BigEndianConverter;

TestGameServer::TestGameServer() {
  m_ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_ListenFd < 0) throw std::runtime_error("test server: socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick a free port, which getsockname reads back below, so servers
  // running side by side do not collide.
  address.sin_port = 0;
  // The socket is closed by hand on failure, because the destructor does not run for an object
  // whose constructor throws.
  if (::bind(m_ListenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(m_ListenFd, 16) != 0) {
    ::close(m_ListenFd);
    throw std::runtime_error("test server: bind/listen failed");
  }
  socklen_t length = sizeof(address);
  ::getsockname(m_ListenFd, reinterpret_cast<sockaddr*>(&address), &length);
  m_Port = ntohs(address.sin_port);
  m_AcceptThread = std::thread([this] { AcceptLoop(); });
}

TestGameServer::~TestGameServer() { Kill(); }

// Builds an eleven-byte server header plus body. A stated length replaces the real one in the
// header, which lets a test send a frame whose length is wrong.
std::vector<std::uint8_t> TestGameServer::Frame(std::int16_t code, std::uint8_t flags,
                                                std::int16_t serial, std::int16_t cmdId,
                                                std::span<const std::uint8_t> body,
                                                std::optional<std::int32_t> statedLength) {
  std::vector<std::uint8_t> frame;
  BigEndianConverter::Append(frame, code);
  frame.push_back(flags);
  BigEndianConverter::Append(frame, serial);
  BigEndianConverter::Append(frame, cmdId);
  BigEndianConverter::Append(frame, statedLength.value_or(static_cast<std::int32_t>(body.size())));
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

void TestGameServer::SetAnswerHeartbeats(bool answer) {
  std::lock_guard lock(m_Mutex);
  m_AnswerHeartbeats = answer;
}

// Returns false on timeout. Closed connections stay in the list until Kill, so the count covers
// those accepted so far and not those still open.
bool TestGameServer::WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_Mutex);
  return m_Changed.wait_for(lock, timeout, [&] { return m_Connections.size() >= count; });
}

bool TestGameServer::WaitForFrames(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_Mutex);
  return m_Changed.wait_for(lock, timeout, [&] { return m_Frames.size() >= count; });
}

std::vector<TestGameServer::ClientFrame> TestGameServer::Frames() const {
  std::lock_guard lock(m_Mutex);
  return m_Frames;
}

std::vector<std::uint8_t> TestGameServer::ReceivedBytes() const {
  std::lock_guard lock(m_Mutex);
  return m_Bytes;
}

std::size_t TestGameServer::ConnectionCount() const {
  std::lock_guard lock(m_Mutex);
  return m_Connections.size();
}

int TestGameServer::NewestFd() const {
  std::lock_guard lock(m_Mutex);
  return m_Connections.empty() ? -1 : m_Connections.back().fd;
}

void TestGameServer::Send(std::span<const std::uint8_t> bytes) {
  const int fd = NewestFd();
  std::size_t written = 0;
  while (fd >= 0 && written < bytes.size()) {
    // One call may take just part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed connection into an error return; otherwise SIGPIPE would end the test process.
    const ssize_t sent = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
    if (sent <= 0) return;
    written += static_cast<std::size_t>(sent);
  }
}

void TestGameServer::SendOneByteAtATime(std::span<const std::uint8_t> bytes) {
  const int fd = NewestFd();
  if (fd < 0) return;
  // Without TCP_NODELAY the kernel could hold back small writes and merge them, which would defeat
  // sending byte by byte.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  for (std::uint8_t byte : bytes) {
    if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) return;
  }
}

void TestGameServer::CloseConnection() {
  const int fd = NewestFd();
  // Shutdown, not close: the reader thread still owns the descriptor.
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

// The flag is checked before each recv, so a reader already blocked in recv still takes one more
// chunk before it pauses.
void TestGameServer::StopReading() {
  std::lock_guard lock(m_Mutex);
  m_Reading = false;
}

// May be called more than once; later calls return at the flag. Setting m_Reading as well releases
// paused readers. The listening socket is shut down to end accept4, and closed after the join so
// that its descriptor number cannot be reused while the thread still needs it.
void TestGameServer::Kill() {
  std::vector<Connection> connections;
  {
    std::lock_guard lock(m_Mutex);
    if (m_Killed) return;
    m_Killed = true;
    m_Reading = true;
  }
  m_Changed.notify_all();
  ::shutdown(m_ListenFd, SHUT_RDWR);
  if (m_AcceptThread.joinable()) m_AcceptThread.join();
  ::close(m_ListenFd);
  {
    // With the accept thread gone, no connection can be added after this move. The lock is
    // released before joining because the readers need it to finish.
    std::lock_guard lock(m_Mutex);
    connections = std::move(m_Connections);
    m_Connections.clear();
  }
  for (Connection& connection : connections) ::shutdown(connection.fd, SHUT_RDWR);
  for (Connection& connection : connections) {
    if (connection.reader.joinable()) connection.reader.join();
    ::close(connection.fd);
  }
}

void TestGameServer::AcceptLoop() {
  for (;;) {
    const int fd = ::accept4(m_ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // An interrupted call, or a client that gave up before being accepted, is no reason to stop;
      // other errors end the loop.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // shut down
    }
    std::lock_guard lock(m_Mutex);
    if (m_Killed) {
      ::close(fd);
      return;
    }
    // The new thread starts by taking the mutex held here, so it cannot read before its entry is
    // in the list.
    m_Connections.push_back({fd, std::thread([this, fd] { ReadLoop(fd); })});
    m_Changed.notify_all();
  }
}

void TestGameServer::ReadLoop(int fd) {
  // Keeps the unfinished tail of a frame between reads, since TCP does not preserve message
  // boundaries.
  std::vector<std::uint8_t> pending;
  std::uint8_t chunk[65536];
  for (;;) {
    {
      std::unique_lock lock(m_Mutex);
      m_Changed.wait(lock, [&] { return m_Reading || m_Killed; });
    }
    const ssize_t read = ::recv(fd, chunk, sizeof(chunk), 0);
    if (read <= 0) return;
    pending.insert(pending.end(), chunk, chunk + read);
    {
      std::lock_guard lock(m_Mutex);
      m_Bytes.insert(m_Bytes.end(), chunk, chunk + read);
    }
    ParseFrames(fd, pending);
  }
}

// Takes complete frames off the front of the buffer and leaves the rest. With 14 bytes whose
// length field says 3, it consumes 9 + 3 = 12 and keeps 2 for the next read.
void TestGameServer::ParseFrames(int fd, std::vector<std::uint8_t>& pending) {
  constexpr std::size_t kHeader = 9;
  std::size_t position = 0;
  std::vector<ClientFrame> parsed;
  while (pending.size() - position >= kHeader) {
    const std::span<const std::uint8_t> view(pending.data() + position, pending.size() - position);
    const std::int32_t length = BigEndianConverter::ToInt32(view, 5);
    // The loop condition guarantees at least nine bytes in view, so the unsigned subtraction
    // cannot wrap. A negative length is tested first because the cast would turn it into a huge
    // number.
    if (length < 0 || view.size() - kHeader < static_cast<std::size_t>(length)) break;
    ClientFrame frame;
    frame.flags = view[0];
    frame.serial = BigEndianConverter::ToInt16(view, 1);
    frame.cmdId = BigEndianConverter::ToInt16(view, 3);
    frame.packetLen = length;
    frame.body.assign(view.begin() + kHeader, view.begin() + kHeader + length);
    parsed.push_back(std::move(frame));
    position += kHeader + static_cast<std::size_t>(length);
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(position));

  bool answer = false;
  {
    std::lock_guard lock(m_Mutex);
    // Copied under the lock so that the replies below are sent without holding it.
    answer = m_AnswerHeartbeats;
    for (ClientFrame& frame : parsed) m_Frames.push_back(frame);
  }
  m_Changed.notify_all();
  if (!answer) return;
  for (const ClientFrame& frame : parsed) {
    if (frame.cmdId != 1103) continue;
    // The reply repeats the client's serial and goes to the connection the heartbeat came from,
    // which need not be the newest.
    const auto reply = Frame(0, 0, frame.serial, 1103, {});
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
  }
}

}  // namespace vg::test
