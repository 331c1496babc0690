// The game server's byte stream is outside input: no stream may crash the frame reader or the
// body decoder, and memory follows the bytes, not the lengths they claim.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "net/frame/FrameFormat.h"
#include "net/frame/LZ4Utils.h"
#include "net/frame/PackgeHead_S2C.h"
#include "net/tcp/Log.h"
#include "net/tcp/NetworkStream.h"
#include "net/tcp/ThreadFunctions.h"

namespace {

constexpr std::int32_t kMaxBody = 1 << 20;
constexpr int kMaxFrames = 64;

// Hands the bytes out in reads of a fixed size, like a socket that splits the stream.
class FuzzStream final : public vg::net::NetworkStream {
 public:
  FuzzStream(std::span<const std::uint8_t> bytes, std::size_t chunk) : m_Bytes(bytes), m_Chunk(chunk) {}
  int Read(std::uint8_t* buffer, int size, std::string* = nullptr) override {
    const std::size_t count =
        std::min({static_cast<std::size_t>(size), m_Chunk, m_Bytes.size() - m_Position});
    if (count == 0) return 0;
    std::memcpy(buffer, m_Bytes.data() + m_Position, count);
    m_Position += count;
    return static_cast<int>(count);
  }
  bool Write(const std::uint8_t*, std::size_t, std::string* = nullptr) override { return true; }

 private:
  std::span<const std::uint8_t> m_Bytes;
  std::size_t m_Chunk;
  std::size_t m_Position = 0;
};

void DecodeBody(std::span<const std::uint8_t> body) {
  try {
    (void)vg::net::LZ4Utils::Decompress(body, kMaxBody);
  } catch (const vg::net::LZ4Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Bad frames are logged; printing every one would only slow the run down.
  vg::net::Log::Info = [](std::string_view) {};
  vg::net::Log::Warning = [](std::string_view) {};
  vg::net::Log::Error = [](std::string_view) {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = data[0] >= 0x80 ? SIZE_MAX : std::size_t{data[0]} % 17 + 1;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  FuzzStream input(stream, chunk);
  std::vector<std::uint8_t> buffer(1024);
  std::size_t frameSize = 0;
  for (int frames = 0; frames < kMaxFrames; ++frames) {
    if (!vg::net::ThreadFunctions::ReadMessageBlocking(input, kMaxBody, buffer, frameSize)) break;
    const std::span<const std::uint8_t> frame(buffer.data(), frameSize);
    vg::net::PackgeHead_S2C header;
    if (header.Deserialization(frame) != vg::net::kServerHeaderLength) __builtin_trap();
    if (static_cast<std::size_t>(header.packetLen) + vg::net::kServerHeaderLength != frameSize) __builtin_trap();
    if (header.CheckFlags(2)) DecodeBody(frame.subspan(vg::net::kServerHeaderLength));
  }
  DecodeBody(stream);
  return 0;
}
