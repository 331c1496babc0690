#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/frame/BigEndianConverter.h"
#include "net/frame/LZ4Utils.h"
#include "net/support/MemoryStream.h"
#include "net/support/TestGameServer.h"
#include "net/tcp/ThreadFunctions.h"
#include "support/LogCapture.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TestGameServer;

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Packed(std::size_t rawSize, std::int32_t statedRaw) {
  Bytes packed = LZ4Utils::Compress(Bytes(rawSize, 0x5A));
  const auto prefix = BigEndianConverter::GetBytes(statedRaw);
  std::copy(prefix.begin(), prefix.end(), packed.begin());
  return packed;
}

struct FrameCase {
  const char* name;
  Bytes stream;
  std::size_t chunk;
  std::int32_t maxBody;
  bool ok;
  std::size_t size;      // of the frame read, when ok
  const char* warning;   // expected in the warning when not ok; "" for a silent failure
};

TEST(ReadMessageBlockingTest, CutsFramesAndRefusesBadLengths) {
  const Bytes body(300, 0x11);
  const Bytes plain = TestGameServer::Frame(1, 0, 2, 3, body);
  const Bytes big = TestGameServer::Frame(0, 0, 0, 9, Bytes(3 << 20, 0x22));
  const Bytes packed = Packed(1000, 1000);
  const FrameCase cases[] = {
      {"whole frame in one read", plain, SIZE_MAX, 1 << 20, true, plain.size(), ""},
      {"one byte per read", plain, 1, 1 << 20, true, plain.size(), ""},
      {"header only", TestGameServer::Frame(0, 0, 0, 1103, {}), 3, 1 << 20, true, 11, ""},
      {"body longer than one read step", big, 70000, 4 << 20, true, big.size(), ""},
      {"flag bits other than compression", TestGameServer::Frame(0, 0xFD, 0, 1, Bytes(3, 1)), 5, 16, true, 14, ""},
      {"body at the maximum", TestGameServer::Frame(0, 0, 0, 1, Bytes(16, 1)), 7, 16, true, 27, ""},
      {"good compressed body", TestGameServer::Frame(0, 2, 0, 1, packed), SIZE_MAX, 1000, true,
       11 + packed.size(), ""},
      {"stream ends inside the header", Bytes(plain.begin(), plain.begin() + 6), SIZE_MAX, 1 << 20, false, 0, ""},
      {"stream ends inside the body", TestGameServer::Frame(0, 0, 0, 1, Bytes(3, 1), 5), 2, 1 << 20, false, 0, ""},
      {"negative length", TestGameServer::Frame(0, 0, 0, 1, {}, -1), SIZE_MAX, 1 << 20, false, 0,
       "ReadMessageBlocking: possible header attack with a header of: -1 bytes."},
      {"length above the maximum", TestGameServer::Frame(0, 0, 0, 1, Bytes(17, 1)), SIZE_MAX, 16, false, 0,
       "above the maximum of 16 bytes"},
      {"huge length, little data", TestGameServer::Frame(0, 0, 0, 1, Bytes(4, 1), 0x7FFFFFFF), SIZE_MAX,
       1 << 24, false, 0, "above the maximum"},
      {"compressed, negative raw length", TestGameServer::Frame(0, 2, 0, 77, Packed(100, -5)), SIZE_MAX,
       1 << 20, false, 0, "bad compressed body of command 77: Raw length -5 is negative."},
      {"compressed, raw length above the maximum", TestGameServer::Frame(0, 2, 0, 77, Packed(100, 5000)),
       SIZE_MAX, 4096, false, 0, "above the maximum of 4096 bytes"},
      {"compressed, raw length beyond the block", TestGameServer::Frame(0, 2, 0, 77, Packed(100, 1 << 22)),
       SIZE_MAX, 1 << 24, false, 0, "cannot come from an LZ4 block"},
      {"compressed, no room for the raw length", TestGameServer::Frame(0, 2, 0, 77, Bytes(2, 0)), SIZE_MAX,
       1 << 20, false, 0, "has no raw length"},
  };
  for (const auto& c : cases) {
    test::LogCapture logs;
    test::MemoryStream stream(c.stream, c.chunk);
    Bytes buffer(1024);
    std::size_t size = 0;
    const bool ok = ThreadFunctions::ReadMessageBlocking(stream, c.maxBody, buffer, size);
    EXPECT_EQ(ok, c.ok) << c.name;
    if (c.ok) {
      ASSERT_EQ(size, c.size) << c.name;
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), c.stream.begin()))
          << c.name;
      EXPECT_TRUE(logs.Messages().empty()) << c.name;
    } else if (std::string(c.warning).empty()) {
      EXPECT_TRUE(logs.Messages().empty()) << c.name;
    } else {
      ASSERT_EQ(logs.Messages(engine::LogType::Warning).size(), 1u) << c.name;
      EXPECT_NE(logs.Messages(engine::LogType::Warning)[0].find(c.warning), std::string::npos)
          << c.name << ": " << logs.Messages(engine::LogType::Warning)[0];
    }
  }
}

TEST(ReadMessageBlockingTest, ReadsBackToBackFramesAndFailsSilentlyOnAReadError) {
  const Bytes first = TestGameServer::Frame(0, 0, 1, 10, Bytes(5, 1));
  const Bytes second = TestGameServer::Frame(0, 0, 2, 20, {});
  test::LogCapture logs;
  test::MemoryStream stream(Concat(first, second), 4, /*failAtEnd=*/true);
  Bytes buffer(64);
  std::size_t size = 0;
  ASSERT_TRUE(ThreadFunctions::ReadMessageBlocking(stream, 1024, buffer, size));
  EXPECT_EQ(size, first.size());
  ASSERT_TRUE(ThreadFunctions::ReadMessageBlocking(stream, 1024, buffer, size));
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 11), second);
  EXPECT_FALSE(ThreadFunctions::ReadMessageBlocking(stream, 1024, buffer, size));
  EXPECT_TRUE(logs.Messages().empty());
}

TEST(ReadMessageBlockingTest, MemoryFollowsTheBytesThatArriveNotTheStatedLength) {
  // 16 MiB announced, 10 bytes sent: the buffer must not jump to the announced size.
  const Bytes frame = TestGameServer::Frame(0, 0, 0, 1, Bytes(10, 1), 16 << 20);
  test::MemoryStream stream(frame);
  Bytes buffer(64);
  std::size_t size = 0;
  EXPECT_FALSE(ThreadFunctions::ReadMessageBlocking(stream, 16 << 20, buffer, size));
  EXPECT_LE(buffer.capacity(), std::size_t{2} << 20);
}

}  // namespace
}  // namespace vg::net
