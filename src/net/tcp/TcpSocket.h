#pragma once
// One POSIX TCP socket of a connection attempt.
//
//   receive thread:  Connect(host, port, ...); Close() once both threads ended
//   the reader:      WaitReadable, ReadNow  (whichever thread holds the connection's read turn)
//   send thread:     Write ...
//   owner:           TryWriteNow  a write that never blocks, while the send thread is idle
//   any thread:      Shutdown()  ends a blocking connect, read or write at once
//   send thread:     ShutdownSend()  after a failed write: ends our direction only, so the
//                    receive thread still reads what the peer sends until the peer closes
//
// Shutdown never closes the descriptor, so it can never hit a descriptor that was closed and
// reused meanwhile; the owner of the I/O threads closes it after they have ended.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "net/tcp/NetworkStream.h"

namespace vg::net {

class TcpSocket final : public NetworkStream {
 public:
  TcpSocket();
  ~TcpSocket() override;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  enum class ConnectResult { Connected, Failed, ShutDown };
  // Resolves the host (a name or an address), creates the socket for the family of the address
  // it resolves to and connects. Failed carries the error code and text.
  ConnectResult Connect(const std::string& host, int port, int& errorCode, std::string& reason);

  void SetNoDelay(bool noDelay);
  // Milliseconds; 0 means none.
  void SetSendTimeout(int milliseconds);
  void SetReceiveTimeout(int milliseconds);

  int Read(std::uint8_t* buffer, int size, std::string* error = nullptr) override;
  // Reads what has already arrived, without waiting: the count read (> 0), 0 when the peer has
  // closed the stream, -1 on an error (with `error` set when given), kNothingYet when nothing is
  // there to read.
  static constexpr int kNothingYet = -2;
  int ReadNow(std::uint8_t* buffer, std::size_t size, std::string* error = nullptr);
  // Waits until a read would not wait (data, the end of the stream, an error, a shutdown) or
  // `timeout` passes (false); a negative timeout waits as long as it takes.
  bool WaitReadable(std::chrono::nanoseconds timeout);
  bool Write(const std::uint8_t* data, std::size_t size, std::string* error = nullptr) override;
  // Writes what the socket takes at once without waiting; returns the bytes written, 0 when it
  // takes nothing, fails, or is shut down or closed (under the lock, so never a closed descriptor).
  std::size_t TryWriteNow(const std::uint8_t* data, std::size_t size);

  // Safe from any thread, any number of times.
  void Shutdown();
  bool IsShutDown() const;
  // Half-close: no more writes, reads go on. Safe from any thread.
  void ShutdownSend();
  bool IsSendShutDown() const;
  // Releases the descriptor; only once no thread reads or writes any more.
  void Close();

 private:
  bool WaitForConnect(int fd, int& errorCode);
  void CloseLocked();

  mutable std::mutex m_Mutex;
  int m_Fd = -1;         // guarded for Shutdown/Close; the I/O calls use it while open
  int m_WakeFd = -1;     // eventfd that ends a connect in progress
  bool m_ShutDown = false;
  bool m_SendShutDown = false;
};

}  // namespace vg::net
