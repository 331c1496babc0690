// The build-side container writer: its chunked body reads back through the reader's stream at
// every chunk boundary, the file form writes the same bytes as the in-memory form, the IV comes
// from the bundle name, and bad key material is refused with its texts.
#include "assets/container/BundleEncryptor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ContainerTestSupport.h"
#include "assets/container/AESUtils.h"
#include "assets/container/AesCtrDecryptionStream.h"
#include "assets/container/Base64.h"
#include "assets/container/MemoryReadStream.h"
#include "support/TempDir.h"

namespace vg::assets {
namespace {

using test::Bytes;

// The fixed seeds give the same key and IV master on each run, so a mismatch can be reproduced.
// The 32-byte key selects AES-256.
const Bytes kKey = test::RandomBytes(32, 41);
const Bytes kIvMaster = test::RandomBytes(16, 42);

// The loop is needed because a stream may hand back fewer bytes than asked for; each pass reads
// into the part of the buffer not yet filled.
Bytes ReadBack(const Bytes& container, const Bytes& key, std::span<const std::uint8_t> iv) {
  MemoryReadStream base(container);
  AesCtrDecryptionStream stream(base, key, iv);
  Bytes plain(static_cast<std::size_t>(stream.Length()));
  std::size_t done = 0;
  while (done < plain.size()) {
    const std::size_t count = stream.Read(std::span(plain).subspan(done));
    // A zero count before Length() bytes have come ends the loop. The resize below then leaves a
    // short vector, so a truncated body fails the caller's comparison instead of looping forever.
    if (count == 0) break;
    done += count;
  }
  plain.resize(done);
  return plain;
}

TEST(BundleEncryptorTest, EveryChunkBoundaryReadsBackThroughTheContainerStream) {
  const BundleEncryptor encryptor(EncodeBase64(kKey), EncodeBase64(kIvMaster));
  // Derived separately from the same master and name that the encryptor gets, so the read-back
  // matches only if the encryptor arrives at this same IV.
  const auto iv = AESUtils::DeriveDeterministicIV(kIvMaster, "ui/main.bundle");
  constexpr std::size_t kChunk = BundleEncryptor::kChunkSize;
  // Size 0 gives a container that is just its header, 15 ends inside the first AES block, the
  // three sizes around kChunk end just before, on and just after a chunk edge, and the last needs
  // a third chunk of 9 bytes.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{15}, kChunk - 1, kChunk, kChunk + 1,
                           2 * kChunk + 9}) {
    const Bytes plain = test::RandomBytes(size, static_cast<std::uint32_t>(size));
    const Bytes container = encryptor.Encrypt(plain, "ui/main.bundle");
    // Five header bytes and a body without padding: 15 plain bytes give 20. It is an ASSERT
    // because the next check reads the first five bytes.
    ASSERT_EQ(container.size(), plain.size() + 5) << size;
    EXPECT_EQ(Bytes(container.begin(), container.begin() + 5), (Bytes{'A', 'C', 'T', 'R', 1})) << size;
    EXPECT_EQ(ReadBack(container, kKey, iv), plain) << size;
  }
}

TEST(BundleEncryptorTest, TheFileFormWritesTheSameContainerAndTheNameChoosesTheIv) {
  const BundleEncryptor encryptor(EncodeBase64(kKey), EncodeBase64(kIvMaster));
  const Bytes plain = test::RandomBytes(3 * BundleEncryptor::kChunkSize + 100, 7);
  vg::test::TempDir dir;
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before EncryptFile opens it.
  std::ofstream(dir.Join("plain.bundle"), std::ios::binary)
      .write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
  encryptor.EncryptFile(dir.Join("plain.bundle"), dir.Join("out.bundle"), "./UI\\Main.bundle");
  std::ifstream in(dir.Join("out.bundle"), std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, encryptor.Encrypt(plain, "ui/main.bundle")) << "the name is normalised";
  // Key, master and plain bytes are the same here, so a difference can come only from the name.
  EXPECT_NE(written, encryptor.Encrypt(plain, "ui/other.bundle"));
  EXPECT_FALSE(std::filesystem::exists(dir.Join("out.bundle.tmp")));
  EXPECT_THROW(encryptor.EncryptFile(dir.Join("missing.bundle"), dir.Join("x.bundle"), "x"), std::runtime_error);
  // A missing input must fail without leaving an output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Join("x.bundle")));
}

TEST(BundleEncryptorTest, KeyAndIvSizesAreCheckedWithTheirTexts) {
  const Bytes plain(10, 1);
  for (std::size_t size : {16u, 24u, 32u}) {
    EXPECT_NO_THROW(BundleEncryptor::EncryptWithIv(plain, Bytes(size, 1), Bytes(16, 2))) << size;
  }
  // The exception is caught by hand because its text is compared as well as its type; FAIL() is
  // reached only when nothing was thrown.
  try {
    BundleEncryptor::EncryptWithIv(plain, Bytes(20, 1), Bytes(16, 2));
    FAIL() << "a 20-byte key was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid key size. Key must be 16, 24, or 32 bytes long.");
  }
  try {
    BundleEncryptor::EncryptWithIv(plain, Bytes(32, 1), Bytes(12, 2));
    FAIL() << "a 12-byte IV was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid IV size. IV must be 16 bytes long.");
  }
  // Valid Base64, but it decodes to 20 bytes, so the constructor has to check the decoded length.
  EXPECT_THROW(BundleEncryptor(EncodeBase64(Bytes(20, 1)), EncodeBase64(kIvMaster)), std::invalid_argument);
  EXPECT_THROW(BundleEncryptor(EncodeBase64(kKey), ""), std::invalid_argument);
  EXPECT_ANY_THROW(BundleEncryptor("not base64!", EncodeBase64(kIvMaster)));
}

}  // namespace
}  // namespace vg::assets
