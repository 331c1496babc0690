// Frames through the whole TCP client (Send, the write of the queued window, loopback, the
// echoes read by WaitForEvents on this thread, delivery by Tick) beside a plain blocking socket
// echo loop, both against the same kind of echo server in the same run. Each iteration sends a
// window of frames and waits for their echoes.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "net/frame/BigEndianConverter.h"
#include "net/tcp/Client.h"
#include "net/tcp/Log.h"
#include "support/RatioMain.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Frames in flight per iteration. Both sides use the same window, and Report multiplies the
// iterations by it.
constexpr int kWindow = 16;

// TCP may hand over fewer bytes than asked for, so this loops until the exact size has arrived. An
// error or a closed peer (recv returns 0) gives false; a size of 0 gives true without touching the
// socket, so an empty body passes.
bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t read = ::recv(fd, data, size, 0);
    if (read <= 0) return false;
    data += read;
    size -= static_cast<std::size_t>(read);
  }
  return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // With MSG_NOSIGNAL a write to a closed peer fails with an error instead of raising SIGPIPE,
    // which would end the process.
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Turns Nagle's algorithm off. Otherwise a small frame could be held back until earlier data is
// acknowledged, and the benchmark would measure that delay.
void NoDelay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

// Answers each client frame (9-byte header) with a server frame (11-byte header) and the same body.
class EchoServer {
 public:
  // The port is left at 0, so the kernel picks a free one and getsockname reads it back. Listening
  // starts before the thread does, so a client may connect as soon as the constructor returns: the
  // connection waits in the backlog until accept takes it.
  EchoServer() {
    m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_Listen, 1) != 0) {
      throw std::runtime_error("echo server: cannot listen");
    }
    socklen_t length = sizeof(address);
    ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    m_Thread = std::thread([this] { Serve(); });
  }
  // The shutdowns wake the thread from a blocking accept or recv, so that join can return. The
  // descriptors are closed only after the join; closed earlier, their numbers could be reused
  // while the thread still reads from them.
  ~EchoServer() {
    ::shutdown(m_Listen, SHUT_RDWR);
    if (m_Connection >= 0) ::shutdown(m_Connection, SHUT_RDWR);
    m_Thread.join();
    ::close(m_Listen);
    if (m_Connection >= 0) ::close(m_Connection);
  }
  int port = 0;

 private:
  // Serves a single connection until a read or write fails, which is also how the destructor ends
  // it.
  void Serve() {
    const int fd = ::accept(m_Listen, nullptr, nullptr);
    if (fd < 0) return;
    m_Connection = fd;
    NoDelay(fd);
    Bytes header(9);
    Bytes frame;
    while (ReadAll(fd, header.data(), 9)) {
      const auto length = static_cast<std::size_t>(vg::net::BigEndianConverter::ToInt32(header, 5));
      // Reply layout: bytes 0 to 2 stay zero, 3 to 6 repeat client bytes 1 to 4, 7 to 10 repeat
      // the body length from client bytes 5 to 8, and the body starts at 11. It is read straight
      // into place, so one buffer is sent without another copy.
      frame.assign(11 + length, 0);
      frame[3] = header[1];
      frame[4] = header[2];
      frame[5] = header[3];
      frame[6] = header[4];
      std::copy(header.begin() + 5, header.end(), frame.begin() + 7);
      if (!ReadAll(fd, frame.data() + 11, length) || !WriteAll(fd, frame.data(), frame.size())) return;
    }
  }
  int m_Listen = -1;
  // Set by the server thread and read by the destructor on another thread, hence atomic; -1 means
  // nothing was accepted.
  std::atomic<int> m_Connection{-1};
  std::thread m_Thread;
};

// Five leading bytes and a four-byte big-endian length make the 9-byte header. A 64-byte body
// gives a 73-byte frame, and its echo takes 75.
Bytes ClientFrame(std::size_t bodySize) {
  Bytes frame = {0, 0, 1, 0, 2};
  vg::net::BigEndianConverter::Append(frame, static_cast<std::int32_t>(bodySize));
  frame.resize(9 + bodySize, 0x5A);
  return frame;
}

// Counts body bytes in one direction only, without headers, in units of 1e6 bytes. kIsRate divides
// both counters by the elapsed time.
void Report(benchmark::State& state, std::size_t bodySize) {
  const double frames = static_cast<double>(state.iterations()) * kWindow;
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["MB_per_s"] =
      benchmark::Counter(frames * static_cast<double>(bodySize) / 1e6, benchmark::Counter::kIsRate);
}

void BM_ClientLoopbackEcho(benchmark::State& state) {
  const auto bodySize = static_cast<std::size_t>(state.range(0));
  // Each run ends its connection; its log lines are not part of the measurement.
  vg::net::Log::Warning = [](std::string_view) {};
  EchoServer server;
  vg::net::Client client(102400);
  int delivered = 0;
  client.OnData.Add([&](std::span<const std::uint8_t>) { ++delivered; });
  client.Connect("127.0.0.1", server.port);
  // The connection is brought up before timing starts, so no iteration pays for it.
  while (!client.Connected()) {
    client.WaitForEvents(1, std::chrono::seconds(5));
    client.Tick(1);
  }
  const Bytes frame = ClientFrame(bodySize);
  for (auto _ : state) {
    delivered = 0;
    for (int i = 0; i < kWindow; ++i) client.Send(frame);
    // Echoes may arrive in several batches: with 10 of 16 delivered, the next wait asks for 6. The
    // count rises only through OnData.
    while (delivered < kWindow) {
      // Waits for the rest of the window's echoes, as the reference's blocking reads do.
      if (!client.WaitForEvents(static_cast<std::size_t>(kWindow - delivered), std::chrono::seconds(5))) {
        state.SkipWithError("no echo");
        return;
      }
      client.Tick(kWindow);
    }
  }
  Report(state, bodySize);
}
// Wall time is used because the echo runs on another thread and this one spends time blocked,
// which its CPU time would not show.
BENCHMARK(BM_ClientLoopbackEcho)->Arg(64)->Arg(1024)->Arg(16 << 10)->UseRealTime();

void BM_PlainSocketEcho(benchmark::State& state) {
  const auto bodySize = static_cast<std::size_t>(state.range(0));
  EchoServer server;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(server.port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  NoDelay(fd);
  // The whole window is joined beforehand and goes out through one WriteAll: 16 frames of 73 bytes
  // make 1168 bytes for the smallest body.
  Bytes window;
  for (int i = 0; i < kWindow; ++i) {
    const Bytes frame = ClientFrame(bodySize);
    window.insert(window.end(), frame.begin(), frame.end());
  }
  Bytes echo(11 + bodySize);
  for (auto _ : state) {
    if (!WriteAll(fd, window.data(), window.size())) break;
    for (int i = 0; i < kWindow; ++i) {
      if (!ReadAll(fd, echo.data(), 11)) break;
      const auto length = static_cast<std::size_t>(vg::net::BigEndianConverter::ToInt32(echo, 7));
      if (!ReadAll(fd, echo.data() + 11, length)) break;
    }
  }
  ::close(fd);
  Report(state, bodySize);
}
BENCHMARK(BM_PlainSocketEcho)->Arg(64)->Arg(1024)->Arg(16 << 10)->UseRealTime();

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_ClientLoopbackEcho", "BM_PlainSocketEcho"})
