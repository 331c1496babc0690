// The game server's byte stream is outside input: no stream may crash the frame reader, the
// frame assembler the connection reads through or the body decoder, and memory follows the
// bytes, not the lengths they claim. The assembler, fed the same reads, must cut exactly the
// frames the blocking reader reads.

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
#include "net/tcp/FrameAssembler.h"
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
  std::vector<std::vector<std::uint8_t>> blockingFrames;
  for (int frames = 0; frames < kMaxFrames; ++frames) {
    if (!vg::net::ThreadFunctions::ReadMessageBlocking(input, kMaxBody, buffer, frameSize)) break;
    const std::span<const std::uint8_t> frame(buffer.data(), frameSize);
    vg::net::PackgeHead_S2C header;
    if (header.Deserialization(frame) != vg::net::kServerHeaderLength) __builtin_trap();
    if (static_cast<std::size_t>(header.packetLen) + vg::net::kServerHeaderLength != frameSize) __builtin_trap();
    if (header.CheckFlags(2)) DecodeBody(frame.subspan(vg::net::kServerHeaderLength));
    blockingFrames.emplace_back(frame.begin(), frame.end());
  }

  FuzzStream assemblerInput(stream, chunk);
  vg::net::FrameAssembler assembler(kMaxBody, 4096);
  std::vector<std::vector<std::uint8_t>> assembledFrames;
  bool good = true;
  std::size_t received = 0;
  while (good && assembledFrames.size() < static_cast<std::size_t>(kMaxFrames)) {
    const std::span<std::uint8_t> room = assembler.ReadSpace();
    if (room.empty()) __builtin_trap();  // the stream is good, so there is room for a read
    const int read = assemblerInput.Read(room.data(), static_cast<int>(std::min<std::size_t>(room.size(), 1 << 30)));
    if (read <= 0) break;
    // The buffer grows only by a step beyond the bytes that really arrived.
    received += static_cast<std::size_t>(read);
    if (assembler.Capacity() > std::max<std::size_t>(4096, received) + vg::net::FrameAssembler::kGrowStep) __builtin_trap();
    good = assembler.Commit(static_cast<std::size_t>(read), [&](std::span<const std::uint8_t> frame) {
      assembledFrames.emplace_back(frame.begin(), frame.end());
      return assembledFrames.size() < static_cast<std::size_t>(kMaxFrames);
    });
  }
  if (assembledFrames != blockingFrames) __builtin_trap();
  DecodeBody(stream);
  return 0;
}
