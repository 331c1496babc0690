/*
 * Encrypts random plaintext into containers with the test helper, opens them through the
 * decryption stream and compares lengths, positions, bytes and errors with what the plaintext
 * predicts. The parameterised suite runs its tests twice, because the stream takes a different
 * path when the base shows its bytes than when they must be read out. ReadAt and Slice form a
 * pair: one reads from the stream, the other cuts the same range out of the plaintext, and both
 * shorten at the end. The remaining suites build their own streams to check the header, the key
 * sizes and the constructor's errors.
 */
#include "assets/container/AesCtrDecryptionStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "assets/container/ContainerErrors.h"
#include "assets/container/MemoryReadStream.h"
#include "ContainerTestSupport.h"

namespace vg::assets {
namespace {

using test::Bytes;

const Bytes kKey = test::RandomBytes(32, 11);
const Bytes kIv = test::RandomBytes(16, 12);

// Makes a single Read call and shrinks the result to the count it returned, so a read that stops
// early shows up as a shorter vector and fails the comparison instead of leaving zeros at the end.
Bytes ReadAt(ReadStream& stream, std::int64_t position, std::size_t count) {
  stream.SetPosition(position);
  Bytes out(count);
  out.resize(stream.Read(out));
  return out;
}

// Both ends are clamped to the data, as a read is. With the fixture's 1048583 bytes, position
// 1048580 and count 100 give end = min(1048680, 1048583), so 3 bytes; a position at or past the
// end gives an empty result.
Bytes Slice(const Bytes& bytes, std::int64_t position, std::size_t count) {
  const auto begin = std::min<std::size_t>(static_cast<std::size_t>(position), bytes.size());
  const auto end = std::min(begin + count, bytes.size());
  return Bytes(bytes.begin() + begin, bytes.begin() + end);
}

// A base stream that holds its bytes but does not show them, so the decryption stream reads
// them out first (as it does from a file) instead of decrypting them where they are.
class CopyingReadStream final : public ReadStream {
 public:
  explicit CopyingReadStream(Bytes bytes) : m_Inner(std::move(bytes)) {}
  std::size_t Read(std::span<std::uint8_t> buffer) override { return m_Inner.Read(buffer); }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override { return m_Inner.Seek(offset, origin); }
  std::int64_t Length() const override { return m_Inner.Length(); }
  std::int64_t Position() const override { return m_Inner.Position(); }
  void Close() override { m_Inner.Close(); }
  bool IsClosed() const override { return m_Inner.IsClosed(); }

 private:
  MemoryReadStream m_Inner;
};

std::unique_ptr<ReadStream> MakeBase(bool inMemory, Bytes bytes) {
  if (inMemory) return std::make_unique<MemoryReadStream>(std::move(bytes));
  return std::make_unique<CopyingReadStream>(std::move(bytes));
}

// A 1 MB bundle whose length is not a multiple of 16, so the last block is partial; over a base
// stream whose bytes are decrypted in place (true) and over one that is read out first (false).
class ContainerStreamTest : public ::testing::TestWithParam<bool> {
 protected:
  // The order of these members matters: the base is built from the plaintext, and the stream
  // refers to the base. Members are initialised from top to bottom and destroyed from bottom to
  // top, so the stream is gone before the base it reads from. The length is 65536 whole blocks
  // plus 7 bytes.
  const Bytes plain = test::RandomBytes((1 << 20) + 7, 2024);
  std::unique_ptr<ReadStream> basePointer = MakeBase(GetParam(), test::EncryptContainer(plain, kKey, kIv));
  ReadStream& base = *basePointer;
  AesCtrDecryptionStream stream{base, kKey, kIv};
};

INSTANTIATE_TEST_SUITE_P(Bases, ContainerStreamTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InMemory" : "ReadOut";
                         });

TEST_P(ContainerStreamTest, LengthIsTheBodyAndReadsInUnevenChunksGiveThePlaintext) {
  ASSERT_EQ(stream.Length(), static_cast<std::int64_t>(plain.size()));
  Bytes all;
  std::mt19937 rng(1);
  Bytes chunk(5000);
  for (;;) {
    // The size runs from 1 to 5000 and is never 0, since an empty read returns 0 and would end the
    // loop before the end of the body.
    const std::size_t size = 1 + rng() % chunk.size();
    const std::size_t count = stream.Read(std::span(chunk).first(size));
    if (count == 0) break;
    all.insert(all.end(), chunk.begin(), chunk.begin() + count);
  }
  EXPECT_EQ(all, plain);
  EXPECT_EQ(stream.Position(), stream.Length());
}

TEST_P(ContainerStreamTest, RandomSeeksAndReadsMatchThePlaintext) {
  std::mt19937_64 rng(77);
  const auto length = static_cast<std::int64_t>(plain.size());
  for (int i = 0; i < 2000; ++i) {
    // The target can equal the length, so seeks to the very end are covered too.
    const std::int64_t target = static_cast<std::int64_t>(rng() % (plain.size() + 1));
    // About a third of the reads are 0 to 39 bytes long and often stay within a block or two; the
    // others reach 8999 bytes.
    const std::size_t count = rng() % 3 == 0 ? rng() % 40 : rng() % 9000;
    // The three origins reach the same absolute target. The offset from the current position is
    // negative when the target lies behind it, and the offset from the end is zero or negative.
    switch (rng() % 3) {
      case 0: ASSERT_EQ(stream.Seek(target, SeekOrigin::Begin), target); break;
      case 1: ASSERT_EQ(stream.Seek(target - stream.Position(), SeekOrigin::Current), target); break;
      default: ASSERT_EQ(stream.Seek(target - length, SeekOrigin::End), target); break;
    }
    Bytes out(count);
    out.resize(stream.Read(out));
    ASSERT_EQ(out, Slice(plain, target, count)) << "at " << target << " count " << count;
    ASSERT_EQ(stream.Position(), target + static_cast<std::int64_t>(out.size()));
    // The 5 is the container's header, four magic bytes and one version byte. An empty read is
    // left out, so nothing is required of the base after a seek alone; a non-empty request at the
    // very end, which returns no bytes, must still leave the base there.
    if (count > 0) ASSERT_EQ(base.Position(), 5 + stream.Position());  // where a read leaves it
  }
}

TEST_P(ContainerStreamTest, ReadInsideABlockAcrossSeveralBlocksEqualsTheSequentialBytes) {
  // Bytes 5 to 64: the read starts inside block 0 and ends on the first byte of block 4.
  EXPECT_EQ(ReadAt(stream, 5, 60), Slice(plain, 5, 60));
  // The last byte of block 1000 and the first byte of block 1001.
  EXPECT_EQ(ReadAt(stream, 16 * 1000 + 15, 2), Slice(plain, 16 * 1000 + 15, 2));
  // Only 3 of the 100 bytes asked for exist, so both sides must give 3.
  EXPECT_EQ(ReadAt(stream, stream.Length() - 3, 100), Slice(plain, stream.Length() - 3, 100));
}

TEST_P(ContainerStreamTest, SeekToTheEndIsAllowedAndTheNextReadReturnsZero) {
  EXPECT_EQ(stream.Seek(0, SeekOrigin::End), stream.Length());
  Bytes out(10);
  EXPECT_EQ(stream.Read(out), 0u);
  EXPECT_EQ(stream.Read(std::span<std::uint8_t>()), 0u);
}

TEST_P(ContainerStreamTest, SeeksOutOfRangeFailAndLeaveThePositionAlone) {
  const std::int64_t length = stream.Length();
  struct Case {
    std::int64_t offset;
    SeekOrigin origin;
  } cases[] = {
      {-1, SeekOrigin::Begin},          {length + 1, SeekOrigin::Begin},
      {-101, SeekOrigin::Current},      {1, SeekOrigin::End},
      {-length - 1, SeekOrigin::End},   {INT64_MAX, SeekOrigin::Current},
      {INT64_MIN, SeekOrigin::Current}, {INT64_MAX, SeekOrigin::End},
  };
  // Seeks start from 100, so an offset of -101 aims at -1, just before the start. INT64_MAX added
  // to 100 or to the length does not fit in 64 bits, so these cases fail if the range is judged by
  // a sum that has wrapped.
  for (const Case& c : cases) {
    stream.SetPosition(100);
    try {
      stream.Seek(c.offset, c.origin);
      ADD_FAILURE() << "no error for offset " << c.offset;
    } catch (const IoError& error) {
      EXPECT_STREQ(error.what(), "Seek out of range");
    }
    EXPECT_EQ(stream.Position(), 100);
  }
  // An unknown origin is a different error from an unreachable position: std::out_of_range, not
  // IoError.
  EXPECT_THROW(stream.Seek(0, static_cast<SeekOrigin>(7)), std::out_of_range);
}

TEST_P(ContainerStreamTest, IsReadOnly) {
  EXPECT_TRUE(stream.CanRead());
  EXPECT_TRUE(stream.CanSeek());
  EXPECT_FALSE(stream.CanWrite());
  EXPECT_THROW(stream.Write(plain), NotSupportedError);
  EXPECT_THROW(stream.SetLength(3), NotSupportedError);
}

// The stream only borrows its base, so closing it, even twice, must not close the base.
// BundleSource, which takes its file over, does close it.
TEST_P(ContainerStreamTest, ClosingLeavesTheBaseStreamOpenAndLaterReadsFail) {
  stream.Close();
  stream.Close();
  Bytes out(4);
  EXPECT_THROW(stream.Read(out), IoError);
  EXPECT_FALSE(base.IsClosed());
}

TEST(ContainerStreamHeaderTest, HeaderIsReadAtTheBaseStreamsCurrentPosition) {
  const Bytes plain = test::RandomBytes(100, 3);
  // Nine unrelated bytes come before the container. The file has 9 + 5 + 100 bytes, so the length
  // must come out as 100, and position 0 of the stream is byte 14 of the base.
  Bytes file = test::RandomBytes(9, 4);
  const Bytes container = test::EncryptContainer(plain, kKey, kIv);
  file.insert(file.end(), container.begin(), container.end());
  MemoryReadStream base(file);
  base.SetPosition(9);
  AesCtrDecryptionStream stream(base, kKey, kIv);
  EXPECT_EQ(stream.Length(), 100);
  EXPECT_EQ(ReadAt(stream, 0, 100), plain);
}

// The magic is checked before the version and is case-sensitive; a file too short to hold it
// counts as a bad header. Once it matches, a missing version byte is reported as -1, while a byte
// of 255 is reported as 255, so the two stay distinct.
TEST(ContainerStreamHeaderTest, BadHeadersAreRejectedWithTheirTexts) {
  enum Kind { kInvalidData, kNotSupported };
  struct Case {
    Bytes file;
    Kind kind;
    const char* message;
  } cases[] = {
      {{}, kInvalidData, "Invalid bundle header"},
      {{'A', 'C', 'T'}, kInvalidData, "Invalid bundle header"},
      {{'A', 'C', 'T', 'X', 1, 0}, kInvalidData, "Invalid bundle header"},
      {{'a', 'c', 't', 'r', 1, 0}, kInvalidData, "Invalid bundle header"},
      {{'A', 'C', 'T', 'R'}, kNotSupported, "Unsupported version: -1"},
      {{'A', 'C', 'T', 'R', 0}, kNotSupported, "Unsupported version: 0"},
      {{'A', 'C', 'T', 'R', 2, 9, 9}, kNotSupported, "Unsupported version: 2"},
      {{'A', 'C', 'T', 'R', 255}, kNotSupported, "Unsupported version: 255"},
  };
  for (const Case& c : cases) {
    MemoryReadStream base(c.file);
    try {
      AesCtrDecryptionStream stream(base, kKey, kIv);
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const InvalidDataError& error) {
      // The handler that runs shows which type was thrown, and the case's kind must agree with it;
      // an exception of another type leaves the loop and fails the test.
      EXPECT_EQ(c.kind, kInvalidData);
      EXPECT_STREQ(error.what(), c.message);
    } catch (const NotSupportedError& error) {
      EXPECT_EQ(c.kind, kNotSupported);
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(ContainerStreamHeaderTest, HeaderWithoutBodyIsAnEmptyBundle) {
  // One byte more than the rejected four-byte case: with the version present, the length is 5 - 5
  // = 0 and the first read is already at the end.
  MemoryReadStream base(Bytes{'A', 'C', 'T', 'R', 1});
  AesCtrDecryptionStream stream(base, kKey, kIv);
  EXPECT_EQ(stream.Length(), 0);
  Bytes out(8);
  EXPECT_EQ(stream.Read(out), 0u);
}

TEST(ContainerStreamKeyTest, EveryAesKeySizeDecrypts) {
  const Bytes plain = test::RandomBytes(1000, 5);
  for (std::size_t size : {16u, 24u, 32u}) {
    const Bytes key = test::RandomBytes(size, static_cast<std::uint32_t>(size));
    MemoryReadStream base(test::EncryptContainer(plain, key, kIv));
    AesCtrDecryptionStream stream(base, key, kIv);
    EXPECT_EQ(ReadAt(stream, 0, plain.size()), plain) << size << "-byte key";
  }
}

TEST(ContainerStreamKeyTest, WrongKeyOrIvSizesAreArgumentErrors) {
  // The header is valid, so only the key or the IV can make the constructor fail.
  const Bytes container{'A', 'C', 'T', 'R', 1, 0};
  for (std::size_t size : {0u, 15u, 17u}) {
    MemoryReadStream base(container);
    try {
      AesCtrDecryptionStream stream(base, kKey, Bytes(size));
      ADD_FAILURE() << size << "-byte IV accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "IV must be 16 bytes");
    }
  }
  // 20 lies between two valid AES key sizes and 33 is one past the largest, so a check for a
  // minimum or a maximum alone would not pass.
  for (std::size_t size : {0u, 8u, 20u, 33u}) {
    MemoryReadStream base(container);
    EXPECT_THROW(AesCtrDecryptionStream(base, Bytes(size), kIv), std::invalid_argument) << size;
  }
}

}  // namespace
}  // namespace vg::assets
