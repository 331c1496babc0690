/*
 * Writes encrypted containers into a temporary directory and loads them through a decryptor whose
 * keys come from a counting builder. A load asks the builder while keys are lacking, derives the
 * IV from the bundle's name and the IV master, and returns a source whose stream gives the
 * plaintext. Without keys the same file comes back as a plain source. The last test skips the
 * decryptor and checks that BundleSource closes the file handed to it.
 */
#include "assets/container/BundleDecryptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "assets/container/AESUtils.h"
#include "assets/container/ContainerErrors.h"
#include "assets/container/MemoryReadStream.h"
#include "ContainerTestSupport.h"
#include "support/TempDir.h"

namespace vg::assets {
namespace {

using test::Bytes;

// 32-byte bundle key and 16-byte IV master, and their Base64 texts.
const Bytes kKey = [] {
  // Byte i has the value i, from 0 to 31; kKeyText encodes the same bytes, so the two must be
  // changed together.
  Bytes key(32);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  return key;
}();
constexpr const char* kKeyText = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
const Bytes kIvMaster{'i', 'v', '-', 'm', 'a', 's', 't', 'e', 'r', '-', 'k', 'e', 'y', '!', '!', '!'};
constexpr const char* kIvMasterText = "aXYtbWFzdGVyLWtleSEhIQ==";

// Hands its key material out once, like the start-up procedure, and counts the calls.
struct OneTimeKeys {
  std::string key;
  std::string ivMaster;
  int calls = 0;
  // The returned function keeps a pointer to this object and reads its fields at each call. Texts
  // set after the decryptor was built are therefore seen, and the object must stay in place for as
  // long as the decryptor may call it.
  BundleDecryptor::KeyBuilder Builder() {
    return [this] {
      ++calls;
      // The pair holds copies, so clearing the fields afterwards leaves it intact; the next call
      // returns two empty texts.
      auto keys = std::make_pair(key, ivMaster);
      key.clear();
      ivMaster.clear();
      return keys;
    };
  }
};

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class BundleDecryptorTest : public ::testing::Test {
 protected:
  // Writes `plain` as the container of bundle `name` and returns its file description.
  DecryptFileInfo WriteContainer(const std::string& file, const std::string& name,
                                 const Bytes& plain) {
    // Derives the IV from the name as the decryptor is expected to, so a load under a name with
    // another IV yields garbage.
    const auto iv = AESUtils::DeriveDeterministicIV(kIvMaster, name);
    dir.Write(file, AsText(test::EncryptContainer(plain, kKey, iv)));
    return {name, dir.Join(file), 0};
  }

  // Reads from the stream's current position in one call, so it needs a source that has not been
  // read yet.
  static Bytes ReadAll(BundleSource& source) {
    Bytes out(static_cast<std::size_t>(source.Stream()->Length()));
    out.resize(source.Stream()->Read(out));
    return out;
  }

  vg::test::TempDir dir;
  // Must be declared before the decryptor, whose initialiser takes a builder pointing at this
  // member.
  OneTimeKeys keys;
  BundleDecryptor decryptor{keys.Builder()};
  const Bytes plain = test::RandomBytes(70000, 31);
};

TEST_F(BundleDecryptorTest, BeforeTheKeysArriveBundlesArePlainAndTheBuilderIsAskedEveryLoad) {
  const DecryptFileInfo file = WriteContainer("a.bundle", "ui/main", plain);
  // The builder answers with empty texts, which must not count as keys: the load goes on as plain,
  // although the file is encrypted, and the next one asks again.
  for (int load = 1; load <= 2; ++load) {
    const auto source = decryptor.LoadAssetBundle(file);
    EXPECT_FALSE(source->IsEncrypted());
    EXPECT_EQ(source->FilePath(), file.fileLoadPath);
    EXPECT_EQ(keys.calls, load);
  }
  keys.key = kKeyText;
  keys.ivMaster = kIvMasterText;
  const auto source = decryptor.LoadAssetBundleAsync(file);
  ASSERT_TRUE(source->IsEncrypted());
  EXPECT_EQ(ReadAll(*source), plain);
  decryptor.LoadAssetBundle(file);
  EXPECT_EQ(keys.calls, 3);  // both keys present: not asked again
}

TEST_F(BundleDecryptorTest, TheIvFollowsTheNormalisedBundleName) {
  // Assigns the whole struct, which also sets the call count back to 0; the object stays where it
  // is, so the decryptor's builder sees the new texts.
  keys = {kKeyText, kIvMasterText};
  DecryptFileInfo file = WriteContainer("b.bundle", "ui/main", plain);
  // Must normalise to "ui/main": the leading "./" goes, the backslash becomes a slash and the case
  // is folded.
  file.bundleName = "./UI\\Main";
  EXPECT_EQ(ReadAll(*decryptor.LoadAssetBundle(file)), plain);
  file.bundleName = "ui/other";
  // Counter mode has no integrity check, so the wrong IV does not make the load fail; it only
  // gives different bytes.
  EXPECT_NE(ReadAll(*decryptor.LoadAssetBundle(file)), plain);
}

TEST_F(BundleDecryptorTest, WithTheKeysAPlainBundleIsAnInvalidHeader) {
  keys = {kKeyText, kIvMasterText};
  dir.Write("plain.bundle", "PLAIN-BUNDLE-BYTES");
  try {
    decryptor.LoadAssetBundle({"plain", dir.Join("plain.bundle"), 0});
    FAIL() << "a plain bundle was accepted";
  } catch (const InvalidDataError& error) {
    EXPECT_STREQ(error.what(), "Invalid bundle header");
  }
  // With keys present the file is opened during the load, so a missing one fails here and not at
  // the first read.
  EXPECT_THROW(decryptor.LoadAssetBundle({"gone", dir.Join("missing.bundle"), 0}), IoError);
}

TEST_F(BundleDecryptorTest, KeyTextThatIsNotBase64FailsThatLoadOnlyAndIsNotQuoted) {
  const DecryptFileInfo file = WriteContainer("c.bundle", "ui/main", plain);
  keys = {"not base64 at all!", kIvMasterText};
  try {
    decryptor.LoadAssetBundle(file);
    FAIL() << "bad key text accepted";
  } catch (const KeyFormatError& error) {
    // Looks for a fragment of the key text, so a message quoting only part of it is caught as
    // well.
    EXPECT_EQ(std::string(error.what()).find("base64 at all"), std::string::npos);
    EXPECT_EQ(std::string(error.what()).find(kIvMasterText), std::string::npos);
  }
  // The material was handed out once; later loads are plain.
  EXPECT_FALSE(decryptor.LoadAssetBundle(file)->IsEncrypted());
  // The IV master was valid, but a failed load must not leave half of the pair behind as keys.
  EXPECT_FALSE(decryptor.HasKeys());
}

TEST_F(BundleDecryptorTest, ABundleKeyOfAnUnusableLengthFailsEveryEncryptedLoad) {
  const DecryptFileInfo file = WriteContainer("d.bundle", "ui/main", plain);
  // The text is valid Base64, so decoding succeeds and the keys are kept; the length is refused
  // only when the cipher is set up. That is why the second load fails the same way while the
  // builder has been called once.
  keys = {"AAECAwQFBgcICQoLDA0ODxAREhM=" /* 20 bytes */, kIvMasterText};
  EXPECT_THROW(decryptor.LoadAssetBundle(file), std::invalid_argument);
  EXPECT_THROW(decryptor.LoadAssetBundle(file), std::invalid_argument);
  EXPECT_EQ(keys.calls, 1);
}

TEST_F(BundleDecryptorTest, RawFileReadsAreNotImplemented) {
  // The file is never written, so the error must come before any attempt to open it.
  const DecryptFileInfo file{"cfg", dir.Join("cfg.txt"), 0};
  EXPECT_THROW(decryptor.ReadFileData(file), NotImplementedError);
  EXPECT_THROW(decryptor.ReadFileText(file), NotImplementedError);
}

TEST_F(BundleDecryptorTest, ReleasingTheBundleClosesItsStream) {
  keys = {kKeyText, kIvMasterText};
  const auto source = decryptor.LoadAssetBundle(WriteContainer("e.bundle", "ui/main", plain));
  Bytes head(10);
  ASSERT_EQ(source->Stream()->Read(head), head.size());
  source->Release();
  // A second release must do nothing, and the closed stream must still be reachable for the checks
  // below.
  source->Release();
  EXPECT_TRUE(source->IsReleased());
  EXPECT_TRUE(source->Stream()->IsClosed());
  EXPECT_THROW(source->Stream()->Read(head), IoError);
}

// Records the close of the container's file past the source's lifetime.
class ClosingProbe final : public ReadStream {
 public:
  ClosingProbe(Bytes bytes, std::shared_ptr<int> closes)
      : m_Inner(std::move(bytes)), m_Closes(std::move(closes)) {}
  std::size_t Read(std::span<std::uint8_t> buffer) override { return m_Inner.Read(buffer); }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
    return m_Inner.Seek(offset, origin);
  }
  std::int64_t Length() const override { return m_Inner.Length(); }
  std::int64_t Position() const override { return m_Inner.Position(); }
  void Close() override {
    // Counts only the close that takes effect. Destroying the probe adds nothing, so the count
    // rises only if its owner really calls Close.
    if (!m_Inner.IsClosed()) ++*m_Closes;
    m_Inner.Close();
  }
  bool IsClosed() const override { return m_Inner.IsClosed(); }

 private:
  MemoryReadStream m_Inner;
  // Shared with the test, because the probe is destroyed together with its source and the count is
  // read afterwards.
  std::shared_ptr<int> m_Closes;
};

TEST(BundleSourceTest, TheFileIsClosedOnceWhenTheSourceGoesAwayOrItsHeaderIsBad) {
  const Bytes iv(16, 3);
  auto closes = std::make_shared<int>(0);
  {
    const auto source = BundleSource::Container(
        "x", std::make_unique<ClosingProbe>(test::EncryptContainer(Bytes(40, 1), kKey, iv), closes),
        kKey, iv);
    EXPECT_EQ(*closes, 0);
  }
  EXPECT_EQ(*closes, 1);
  EXPECT_THROW(BundleSource::Container(
                   "y", std::make_unique<ClosingProbe>(Bytes{'A', 'C', 'T', 'R', 2}, closes), kKey, iv),
               NotSupportedError);
  // The count carries on from 1: the version byte 2 makes Container throw, and the file it had
  // already taken over must still be closed, exactly once.
  EXPECT_EQ(*closes, 2);
}

}  // namespace
}  // namespace vg::assets
