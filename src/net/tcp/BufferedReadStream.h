#pragma once
// Reads another stream through a buffer of its own, so that a burst of small frames costs one
// read of the socket instead of two per frame (header, then body). A read at least as long as
// the buffer goes straight to the inner stream. Everything the inner stream delivered is handed
// out before its end or error is reported, so nothing the peer sent before closing is lost.
//
//   BufferedReadStream stream(socket, 64 << 10, [&] { pipe.Publish(); });  // before each refill
//   ThreadFunctions::ReadMessageBlocking(stream, ...);
//
// One thread reads; Write passes straight through.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/tcp/NetworkStream.h"

namespace vg::net {

class BufferedReadStream final : public NetworkStream {
 public:
  // `beforeRefill` (may be empty) runs before every read of the inner stream, that is whenever
  // the buffered bytes are used up and the next read may block.
  BufferedReadStream(NetworkStream& inner, std::size_t capacity, std::function<void()> beforeRefill = {});

  int Read(std::uint8_t* buffer, int size, std::string* error = nullptr) override;
  bool Write(const std::uint8_t* data, std::size_t size, std::string* error = nullptr) override;

  // Bytes read from the inner stream and not yet handed out.
  std::size_t Buffered() const { return m_End - m_Begin; }

 private:
  NetworkStream& m_Inner;
  std::vector<std::uint8_t> m_Buffer;
  std::size_t m_Begin = 0;
  std::size_t m_End = 0;
  std::function<void()> m_BeforeRefill;
};

}  // namespace vg::net
