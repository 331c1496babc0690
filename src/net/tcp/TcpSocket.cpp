/*
 * Wraps one POSIX socket so that another thread can end its blocking calls. Connect tries the
 * resolved addresses in turn, polling each pending connect together with an eventfd that Shutdown
 * writes to. The mutex guards the flags and the storing and closing of the descriptor, but Read,
 * ReadNow, WaitReadable and Write use m_Fd without it, so Close must come after they have ended.
 * The shutdown flags are not reset, so an object that was shut down does not connect again.
 */
#include "net/tcp/TcpSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

namespace vg::net {

namespace {
std::string ErrorText(int code) { return std::strerror(code); }

void SetBlocking(int fd, bool blocking) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return;
  fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// A zero timeval means no timeout, and that is what 0 or a negative value leaves in place.
// Otherwise 1500 becomes 1 second and 500000 microseconds.
void SetTimeout(int fd, int option, int milliseconds) {
  timeval tv{};
  if (milliseconds > 0) {
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
  }
  setsockopt(fd, SOL_SOCKET, option, &tv, sizeof(tv));
}
}  // namespace

// Nothing reads this eventfd, so after the first Shutdown it stays readable and a later poll
// returns at once. Being non-blocking, it cannot stall repeated writes made under the mutex.
TcpSocket::TcpSocket() : m_WakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TcpSocket::~TcpSocket() {
  Close();
  if (m_WakeFd >= 0) ::close(m_WakeFd);
}

TcpSocket::ConnectResult TcpSocket::Connect(const std::string& host, int port, int& errorCode,
                                            std::string& reason) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int resolved = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (resolved != 0) {
    // This is a getaddrinfo code, not an errno value like the ones stored below, hence
    // gai_strerror for its text.
    errorCode = resolved;
    reason = gai_strerror(resolved);
    return ConnectResult::Failed;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);

  errorCode = 0;
  reason = "no address";
  for (addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC,
                            address->ai_protocol);
    if (fd < 0) {
      errorCode = errno;
      reason = ErrorText(errorCode);
      continue;
    }
    {
      std::lock_guard lock(m_Mutex);
      // Checking the flag and storing the descriptor under one lock leaves no gap: an earlier
      // Shutdown is seen here, a later one finds m_Fd and shuts it down.
      if (m_ShutDown) {
        ::close(fd);
        return ConnectResult::ShutDown;
      }
      CloseLocked();  // a descriptor of an earlier address that failed
      m_Fd = fd;
    }
    // Non-blocking connect, so that Shutdown can end the wait through the wake descriptor.
    SetBlocking(fd, false);
    int code = 0;
    if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0) {
      code = 0;
    } else if (errno == EINPROGRESS) {
      if (!WaitForConnect(fd, code)) return ConnectResult::ShutDown;
    } else {
      code = errno;
    }
    if (code == 0) {
      // Write treats EAGAIN as a failure and Read reports it as an error, so both need a blocking
      // descriptor.
      SetBlocking(fd, true);
      return ConnectResult::Connected;
    }
    errorCode = code;
    reason = ErrorText(code);
  }
  return IsShutDown() ? ConnectResult::ShutDown : ConnectResult::Failed;
}

// False means shutdown. True means the attempt is decided, with errorCode 0 for success or the
// errno value of the failure.
bool TcpSocket::WaitForConnect(int fd, int& errorCode) {
  pollfd fds[2] = {{fd, POLLOUT, 0}, {m_WakeFd, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      errorCode = errno;
      return true;
    }
    // The wake descriptor is tested first, so a shutdown wins over a connect that completes at the
    // same moment.
    if (fds[1].revents != 0 || IsShutDown()) return false;
    if (fds[0].revents != 0) break;
  }
  socklen_t length = sizeof(errorCode);
  // A failed connect makes the socket ready too, so only SO_ERROR tells the outcomes apart.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &errorCode, &length) != 0) errorCode = errno;
  return true;
}

void TcpSocket::SetNoDelay(bool noDelay) {
  const int value = noDelay ? 1 : 0;
  setsockopt(m_Fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value));
}

void TcpSocket::SetSendTimeout(int milliseconds) { SetTimeout(m_Fd, SO_SNDTIMEO, milliseconds); }

void TcpSocket::SetReceiveTimeout(int milliseconds) { SetTimeout(m_Fd, SO_RCVTIMEO, milliseconds); }

int TcpSocket::Read(std::uint8_t* buffer, int size, std::string* error) {
  for (;;) {
    const ssize_t read = ::recv(m_Fd, buffer, static_cast<std::size_t>(size), 0);
    if (read >= 0) return static_cast<int>(read);
    if (errno == EINTR) continue;
    if (error != nullptr) *error = ErrorText(errno);
    return -1;
  }
}

int TcpSocket::ReadNow(std::uint8_t* buffer, std::size_t size, std::string* error) {
  for (;;) {
    const ssize_t read = ::recv(m_Fd, buffer, size, MSG_DONTWAIT);
    if (read >= 0) return static_cast<int>(read);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return kNothingYet;
    if (error != nullptr) *error = ErrorText(errno);
    return -1;
  }
}

bool TcpSocket::WaitReadable(std::chrono::nanoseconds timeout) {
  pollfd fds{m_Fd, POLLIN, 0};
  const bool forever = timeout < std::chrono::nanoseconds::zero();
  // The deadline is fixed before the loop, so a wait interrupted by a signal resumes with the time
  // left rather than the full timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    timespec wait{};
    if (!forever) {
      const auto left = std::max(std::chrono::nanoseconds::zero(), deadline - std::chrono::steady_clock::now());
      // 1500000000 nanoseconds split into 1 second and 500000000 nanoseconds. With nothing left,
      // both are 0 and ppoll just checks once.
      wait.tv_sec = static_cast<time_t>(left.count() / 1000000000);
      wait.tv_nsec = static_cast<long>(left.count() % 1000000000);
    }
    const int ready = ::ppoll(&fds, 1, forever ? nullptr : &wait, nullptr);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the read that follows reports the error
  }
}

bool TcpSocket::Write(const std::uint8_t* data, std::size_t size, std::string* error) {
  std::size_t written = 0;
  while (written < size) {
    // send may take only part of the data, so the loop continues from what was written.
    // MSG_NOSIGNAL turns a broken connection into an EPIPE error instead of a SIGPIPE.
    const ssize_t sent = ::send(m_Fd, data + written, size - written, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (error != nullptr) *error = ErrorText(errno);
      return false;
    }
    written += static_cast<std::size_t>(sent);
  }
  return true;
}

std::size_t TcpSocket::TryWriteNow(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0 || m_ShutDown || m_SendShutDown) return 0;
  for (;;) {
    // The mutex is held across this call to keep Close from releasing the descriptor, which is
    // acceptable because MSG_DONTWAIT never waits.
    const ssize_t sent = ::send(m_Fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) return static_cast<std::size_t>(sent);
    if (errno != EINTR) return 0;
  }
}

void TcpSocket::Shutdown() {
  std::lock_guard lock(m_Mutex);
  m_ShutDown = true;
  if (m_Fd >= 0) ::shutdown(m_Fd, SHUT_RDWR);
  if (m_WakeFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_WakeFd, &one, sizeof(one));
  }
}

bool TcpSocket::IsShutDown() const {
  std::lock_guard lock(m_Mutex);
  return m_ShutDown;
}

void TcpSocket::ShutdownSend() {
  std::lock_guard lock(m_Mutex);
  if (m_SendShutDown) return;
  m_SendShutDown = true;
  if (m_Fd >= 0 && !m_ShutDown) ::shutdown(m_Fd, SHUT_WR);
}

bool TcpSocket::IsSendShutDown() const {
  std::lock_guard lock(m_Mutex);
  return m_SendShutDown || m_ShutDown;
}

void TcpSocket::Close() {
  std::lock_guard lock(m_Mutex);
  CloseLocked();
}

void TcpSocket::CloseLocked() {
  if (m_Fd >= 0) {
    ::close(m_Fd);
    // With -1 stored, a second close does nothing and cannot hit a reused descriptor number.
    m_Fd = -1;
  }
}

}  // namespace vg::net
