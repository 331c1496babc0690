/*
 * Checks FileReadStream against real files in a temporary folder. The first test keeps its own
 * expected position beside the stream's and compares each read with the matching slice of the
 * bytes it wrote. The second lets the file grow while the stream is open, after the stream has
 * already reported the end.
 */
#include "assets/container/FileReadStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "assets/container/ContainerErrors.h"
#include "ContainerTestSupport.h"
#include "support/TempDir.h"

namespace vg::assets {
namespace {

using test::Bytes;

// The output stream closes on return, so the bytes are in the file before a test reads them.
// Passing std::ios::app instead of the default adds to the file.
void WriteFile(const std::string& path, const Bytes& bytes, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(path, std::ios::binary | mode);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Small sequential reads (served from stdio's buffer), seeks from every origin and reads at and
// past the end all give the file's bytes.
TEST(FileReadStreamTest, SmallReadsAndSeeksGiveTheFilesBytes) {
  vg::test::TempDir dir;
  const Bytes bytes = test::RandomBytes(100000, 5);
  const std::string path = dir.Join("bundle.bin");
  WriteFile(path, bytes);
  FileReadStream stream(path);
  std::mt19937 rng(3);
  std::int64_t expectedPosition = 0;
  for (int i = 0; i < 3000; ++i) {
    // Values 3 to 7 do not seek, so about five rounds in eight read on from where the last one
    // stopped.
    switch (rng() % 8) {
      // Offsets go up to 109999 in a file of 100000 bytes, so some seeks land past the end; they
      // are allowed and return the position asked for.
      case 0: expectedPosition = stream.Seek(static_cast<std::int64_t>(rng() % 110000), SeekOrigin::Begin); break;
      case 1: expectedPosition = stream.Seek(-static_cast<std::int64_t>(rng() % 1000), SeekOrigin::End); break;
      case 2: expectedPosition = stream.Seek(static_cast<std::int64_t>(rng() % 300), SeekOrigin::Current); break;
      default: break;
    }
    const std::size_t requested = 1 + rng() % 700;
    Bytes out(requested);
    out.resize(stream.Read(out));
    // Both ends are clamped to the file. At position 105000 begin and end are both 100000 and an
    // empty read is expected; at 99900 with 700 requested, 100 bytes are.
    const auto begin = std::min<std::size_t>(static_cast<std::size_t>(expectedPosition), bytes.size());
    const auto end = std::min(begin + requested, bytes.size());
    ASSERT_EQ(out, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                         bytes.begin() + static_cast<std::ptrdiff_t>(end)))
        << "at " << expectedPosition;
    // Advances by what was delivered, not by what was requested, because a read near the end is
    // short.
    expectedPosition += static_cast<std::int64_t>(out.size());
    ASSERT_EQ(stream.Position(), expectedPosition);
  }
  EXPECT_THROW(stream.Seek(-1, SeekOrigin::Begin), IoError);
}

// A read that met the end goes on with what was appended to the file afterwards.
TEST(FileReadStreamTest, AReadAfterTheEndSeesBytesAppendedLater) {
  vg::test::TempDir dir;
  const std::string path = dir.Join("growing.bin");
  WriteFile(path, Bytes(10, 1));
  FileReadStream stream(path);
  Bytes out(16);
  EXPECT_EQ(stream.Read(out), 10u);
  // This empty read makes the stream meet the end of the file. The append follows it, so a
  // remembered end would make the next read return 0 instead of 4.
  EXPECT_EQ(stream.Read(out), 0u);
  WriteFile(path, Bytes(4, 2), std::ios::app);
  ASSERT_EQ(stream.Read(out), 4u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), Bytes(4, 2));
  EXPECT_EQ(stream.Length(), 14);
}

}  // namespace
}  // namespace vg::assets
