#include "net/tcp/MagnificentSendPipe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A non-blocking write that takes at most `accept` bytes and records what it was offered.
struct FakeWrite {
  std::size_t accept;
  std::vector<Bytes> offered;
  Bytes written;
  std::size_t operator()(std::span<const std::uint8_t> bytes) {
    offered.emplace_back(bytes.begin(), bytes.end());
    const std::size_t taken = std::min(accept, bytes.size());
    written.insert(written.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    return taken;
  }
};

Bytes Take(MagnificentSendPipe& pipe) {
  Bytes payload;
  std::size_t size = 0;
  if (!pipe.DequeueAndSerializeAll(payload, size)) return {};
  payload.resize(size);
  pipe.WriteDone();
  return payload;
}

// The owner's write takes the whole queue, part of it (the rest stays queued in front, in order)
// or nothing; every byte reaches the socket exactly once and in order.
TEST(MagnificentSendPipeTest, TheOwnersWriteTakesWhatTheSocketAcceptsAndLeavesTheRestInOrder) {
  const struct {
    std::size_t accept;
    Bytes leftForTheSendThread;
    int countAfter;
  } cases[] = {{100, {}, 0}, {4, {5, 6, 7}, 2}, {2, {3, 4, 5, 6, 7}, 2}, {0, {1, 2, 3, 4, 5, 6, 7}, 2}};
  for (const auto& c : cases) {
    MagnificentSendPipe pipe(64);
    EXPECT_TRUE(pipe.Enqueue(Bytes{1, 2, 3}));
    EXPECT_FALSE(pipe.Enqueue(Bytes{4, 5, 6, 7}));
    FakeWrite write{c.accept, {}, {}};
    pipe.WriteQueued(write);
    ASSERT_EQ(write.offered.size(), 1u);
    EXPECT_EQ(write.offered[0], (Bytes{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(pipe.Count(), c.countAfter) << "accept " << c.accept;
    Bytes all = write.written;
    const Bytes rest = Take(pipe);
    EXPECT_EQ(rest, c.leftForTheSendThread) << "accept " << c.accept;
    all.insert(all.end(), rest.begin(), rest.end());
    EXPECT_EQ(all, (Bytes{1, 2, 3, 4, 5, 6, 7}));
  }
}

// While the send thread writes what it took, or when nothing is queued, or when the backlog is
// the send thread's, the owner writes nothing: bytes never overtake earlier ones.
TEST(MagnificentSendPipeTest, TheOwnerNeverWritesWhileTheSendThreadWritesNorALargeBacklog) {
  MagnificentSendPipe pipe(64);
  FakeWrite write{1000, {}, {}};
  pipe.WriteQueued(write);
  EXPECT_TRUE(write.offered.empty()) << "nothing queued";

  pipe.Enqueue(Bytes{1});
  Bytes payload;
  std::size_t size = 0;
  ASSERT_TRUE(pipe.DequeueAndSerializeAll(payload, size));  // the send thread is now writing {1}
  pipe.Enqueue(Bytes{2});
  pipe.WriteQueued(write);
  EXPECT_TRUE(write.offered.empty()) << "offered while the send thread writes";
  pipe.WriteDone();
  pipe.WriteQueued(write);
  ASSERT_EQ(write.offered.size(), 1u);
  EXPECT_EQ(write.offered[0], Bytes{2});

  write.offered.clear();
  pipe.Enqueue(Bytes(MagnificentSendPipe::kOwnerWriteBytes + 1, 9));
  pipe.WriteQueued(write);
  EXPECT_TRUE(write.offered.empty()) << "a large backlog goes to the send thread";
  EXPECT_EQ(Take(pipe).size(), MagnificentSendPipe::kOwnerWriteBytes + 1);
}

}  // namespace
}  // namespace vg::net
