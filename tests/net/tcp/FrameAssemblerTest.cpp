#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "net/frame/BigEndianConverter.h"
#include "net/frame/LZ4Utils.h"
#include "net/support/TestGameServer.h"
#include "net/tcp/FrameAssembler.h"
#include "support/LogCapture.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TestGameServer;

constexpr std::size_t kReadBytes = 4096;

struct Fed {
  std::vector<Bytes> frames;
  bool good = true;
  std::size_t largestCapacity = 0;
};

// Feeds `stream` to an assembler in reads of at most `chunk` bytes (less when ReadSpace offers
// less), as a socket would deliver it. `stopAfter` frames, the handler asks to stop.
Fed Feed(const Bytes& stream, std::size_t chunk, std::int32_t maxBody = 1 << 24, std::size_t stopAfter = SIZE_MAX) {
  FrameAssembler assembler(maxBody, kReadBytes);
  Fed fed;
  std::size_t position = 0;
  bool stopped = false;
  while (position < stream.size() && fed.good && !stopped) {
    const std::span<std::uint8_t> room = assembler.ReadSpace();
    EXPECT_FALSE(room.empty());
    if (room.empty()) break;
    const std::size_t count = std::min({chunk, room.size(), stream.size() - position});
    std::memcpy(room.data(), stream.data() + position, count);
    position += count;
    fed.good = assembler.Commit(count, [&](std::span<const std::uint8_t> frame) {
      fed.frames.emplace_back(frame.begin(), frame.end());
      stopped = fed.frames.size() >= stopAfter;
      return !stopped;
    });
    fed.largestCapacity = std::max(fed.largestCapacity, assembler.Capacity());
  }
  return fed;
}

Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(FrameAssemblerTest, CutsTheSameFramesHoweverTheStreamIsSplit) {
  Bytes packed = LZ4Utils::Compress(Bytes(900, 0x5A));
  const auto rawLength = BigEndianConverter::GetBytes(std::int32_t{900});
  std::copy(rawLength.begin(), rawLength.end(), packed.begin());
  const std::vector<Bytes> frames = {
      TestGameServer::Frame(0, 0, 1, 1103, {}),
      TestGameServer::Frame(1, 0, 2, 10, Bytes(5, 1)),
      TestGameServer::Frame(0, 0, 3, 11, Bytes(kReadBytes - 11, 2)),  // exactly one read buffer
      TestGameServer::Frame(0, 0, 4, 12, Bytes(3 * kReadBytes + 7, 3)),  // longer than the buffer
      TestGameServer::Frame(0, 2, 5, 13, packed),
      TestGameServer::Frame(0, 0, 6, 14, Bytes(kReadBytes / 2, 4)),
      TestGameServer::Frame(0, 0, 7, 15, {}),
  };
  const Bytes stream = Concat(frames);
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{11}, std::size_t{12},
                                  std::size_t{1000}, kReadBytes - 1, kReadBytes, SIZE_MAX}) {
    test::LogCapture logs;
    const Fed fed = Feed(stream, chunk);
    EXPECT_TRUE(fed.good) << "reads of " << chunk;
    EXPECT_EQ(fed.frames, frames) << "reads of " << chunk;
    EXPECT_TRUE(logs.Messages().empty()) << "reads of " << chunk;
  }
}

TEST(FrameAssemblerTest, ARefusedFrameEndsTheStreamAfterTheFramesBeforeIt) {
  const Bytes good = TestGameServer::Frame(0, 0, 1, 10, Bytes(3, 1));
  const Bytes after = TestGameServer::Frame(0, 0, 2, 20, {});
  struct Case {
    const char* name;
    Bytes bad;
    std::int32_t maxBody;
    const char* warning;
  };
  const Case cases[] = {
      {"negative length", TestGameServer::Frame(0, 0, 0, 1, {}, -1), 1 << 20,
       "ReadMessageBlocking: possible header attack with a header of: -1 bytes."},
      {"length above the maximum", TestGameServer::Frame(0, 0, 0, 1, Bytes(17, 1)), 16,
       "ReadMessageBlocking: body length of 17 bytes is above the maximum of 16 bytes."},
      {"compressed, no room for the raw length", TestGameServer::Frame(0, 2, 0, 77, Bytes(2, 0)), 1 << 20,
       "bad compressed body of command 77"},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, SIZE_MAX}) {
      test::LogCapture logs;
      const Fed fed = Feed(Concat({good, c.bad, after}), chunk, c.maxBody);
      EXPECT_FALSE(fed.good) << c.name;
      EXPECT_EQ(fed.frames, std::vector<Bytes>{good}) << c.name;
      ASSERT_EQ(logs.Messages(engine::LogType::Warning).size(), 1u) << c.name;
      EXPECT_NE(logs.Messages(engine::LogType::Warning)[0].find(c.warning), std::string::npos)
          << c.name << ": " << logs.Messages(engine::LogType::Warning)[0];
    }
  }
}

TEST(FrameAssemblerTest, AHandlerThatStopsLeavesTheRestUnread) {
  const std::vector<Bytes> frames = {TestGameServer::Frame(0, 0, 1, 1, {}), TestGameServer::Frame(0, 0, 2, 2, {}),
                                     TestGameServer::Frame(0, 0, 3, 3, {})};
  const Fed fed = Feed(Concat(frames), SIZE_MAX, 1 << 20, 2);
  EXPECT_TRUE(fed.good);
  EXPECT_EQ(fed.frames, (std::vector<Bytes>{frames[0], frames[1]}));
}

TEST(FrameAssemblerTest, MemoryFollowsTheBytesThatArriveAndShrinksAfterALongFrame) {
  // 16 MiB announced, 10 bytes sent: the buffer keeps its size.
  const Fed claimed = Feed(TestGameServer::Frame(0, 0, 0, 1, Bytes(10, 1), 16 << 20), SIZE_MAX);
  EXPECT_TRUE(claimed.good);
  EXPECT_EQ(claimed.largestCapacity, kReadBytes);

  // A long frame grows the buffer in steps as it arrives; the frame after it finds it small again.
  FrameAssembler assembler(8 << 20, kReadBytes);
  const Bytes big = TestGameServer::Frame(0, 0, 0, 1, Bytes(3 << 20, 7));
  const Bytes small = TestGameServer::Frame(0, 0, 0, 2, Bytes(5, 1));
  const Bytes stream = Concat({big, small});
  std::size_t position = 0;
  std::vector<std::size_t> sizes;
  while (position < stream.size()) {
    const std::span<std::uint8_t> room = assembler.ReadSpace();
    ASSERT_FALSE(room.empty());
    EXPECT_LE(assembler.Capacity(), big.size());
    const std::size_t count = std::min(room.size(), stream.size() - position);
    std::memcpy(room.data(), stream.data() + position, count);
    position += count;
    ASSERT_TRUE(assembler.Commit(count, [&](std::span<const std::uint8_t> frame) {
      sizes.push_back(frame.size());
      return true;
    }));
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{big.size(), small.size()}));
  EXPECT_EQ(assembler.Capacity(), kReadBytes);
  EXPECT_EQ(assembler.Pending(), 0u);
}

}  // namespace
}  // namespace vg::net
