// Encrypted bundles of a package read through the container: containers written by the build
// tool's BundleEncryptor load through the package back end and the loader, plain files serve until the keys arrive, the container's
// file is closed once the package is done with it, and seeks map to the container's stream.

#include "assets/loader/BundleDecryptionService.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <stdexcept>

#include "../container/ContainerTestSupport.h"
#include "LoaderTestPackage.h"
#include "assets/container/AESUtils.h"
#include "assets/container/BundleEncryptor.h"
#include "assets/container/ContainerErrors.h"
#include "assets/container/MemoryReadStream.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

const Bytes kKey(32, 0x5a);
// SetUp encrypts with these two texts and InstallService hands out the same two; if they differed,
// the bundle would not decrypt.
constexpr const char* kKeyText = "WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=";
const Bytes kIvMaster{'i', 'v', '-', 'm', 'a', 's', 't', 'e',
                      'r', '-', 'k', 'e', 'y', '!', '!', '!'};
constexpr const char* kIvMasterText = "aXYtbWFzdGVyLWtleSEhIQ==";

// Descriptors of this process that name the file.
int OpenDescriptorsOf(const std::string& path) {
  // The links in /proc/self/fd hold resolved absolute paths, so the target is resolved too.
  // canonical() throws if the file does not exist.
  const fs::path target = fs::canonical(path);
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // A descriptor can vanish between listing and reading, such as one the iteration itself used.
    // The error code keeps that from throwing; the path is then empty and does not match.
    if (fs::read_symlink(entry.path(), ec) == target) ++count;
  }
  return count;
}

// Replaces the plain secret.bundle of the base fixture with an encrypted container and installs
// the decryption service on the package. Tests that want a plain file write it back before they
// call InstallService.
class BundleDecryptionServiceTest : public test::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    const std::string plain = test::kSecretPlain;
    // Encrypted under the bundle name that the manifest gives, because the name chooses the IV.
    const Bytes container =
        BundleEncryptor(kKeyText, kIvMasterText).Encrypt(Bytes(plain.begin(), plain.end()), "secret.bundle");
    // Has to follow LoaderTest::SetUp(), which writes the plain text to this same path.
    WritePackageFile("DefaultPackage", "secret.bundle",
                     std::string(container.begin(), container.end()));
  }
  // Installs the service with a key builder that hands the keys out once.
  void InstallService(bool withKeys = true) {
    package = Package();
    package->SetDecryptionService(std::make_shared<BundleDecryptionService>([this, withKeys] {
      // With keys, the first call returns them and later calls return two empty strings, so a
      // reload works only if the service kept the first answer. Without keys, each call returns
      // empty strings.
      ++keyCalls;
      if (!withKeys || keyCalls > 1) return std::make_pair(std::string(), std::string());
      return std::make_pair(std::string(kKeyText), std::string(kIvMasterText));
    }));
  }
  // Waits here so that callers can check the status without stepping frames.
  std::shared_ptr<IAssetHandle> LoadSecret() {
    auto handle = loader.LoadAssetAsync<engine::TextAsset>("base/secret/text");
    handle->WaitForCompletion();
    return handle;
  }

  std::shared_ptr<engine::AssetPackage> package;
  int keyCalls = 0;
};

TEST_F(BundleDecryptionServiceTest, AContainerLoadsThroughTheLoaderAndAgainAfterItsUnload) {
  InstallService();
  auto first = LoadSecret();
  ASSERT_EQ(first->Status(), AssetLoadStatus::Succeeded) << test::MessageOf(first->OperationException());
  EXPECT_EQ(first->GetAssetObject().As<engine::TextAsset>()->text(), "decrypted");

  // The handle is released before the unload, so that the bundle counts as unused.
  loader.Release(first);
  package->UnloadUnusedAssetsAsync(1);
  // Shows that the bundle really left memory; otherwise the second load could succeed without
  // reading the container again.
  ASSERT_FALSE(package->IsBundleLoaded("secret.bundle"));
  auto second = LoadSecret();  // the decryptor kept the keys it was handed once
  ASSERT_EQ(second->Status(), AssetLoadStatus::Succeeded)
      << test::MessageOf(second->OperationException());
  EXPECT_EQ(second->GetAssetObject().As<engine::TextAsset>()->text(), "decrypted");
  EXPECT_EQ(keyCalls, 1);
}

TEST_F(BundleDecryptionServiceTest, TheContainerFileIsClosedOnceThePackageHasReadIt) {
  InstallService();
  const std::string file = PackageFilePath("DefaultPackage", "secret.bundle");
  auto handle = loader.LoadAssetAsync<engine::TextAsset>("base/secret/text");
  EXPECT_EQ(OpenDescriptorsOf(file), 0);  // not opened before the load completes
  handle->WaitForCompletion();
  ASSERT_EQ(handle->Status(), AssetLoadStatus::Succeeded);
  // The handle is still held here, so the file is closed by the end of the read and not merely by
  // the release.
  EXPECT_EQ(OpenDescriptorsOf(file), 0);
  loader.Release(handle);
  package->UnloadUnusedAssetsAsync(1);
  EXPECT_EQ(OpenDescriptorsOf(file), 0);
}

TEST_F(BundleDecryptionServiceTest, BeforeTheKeysArriveTheBundleIsReadAsThePlainFile) {
  // The manifest still marks this bundle as encrypted; only the file's content is plain now.
  WritePackageFile("DefaultPackage", "secret.bundle", test::kSecretPlain);
  InstallService(false);
  auto handle = LoadSecret();
  ASSERT_EQ(handle->Status(), AssetLoadStatus::Succeeded)
      << test::MessageOf(handle->OperationException());
  EXPECT_EQ(handle->GetAssetObject().As<engine::TextAsset>()->text(), "decrypted");
}

// The same plain file as in the test above, but with keys present: it is then taken for a
// container, and the load fails on the header instead of delivering wrongly decrypted bytes.
TEST_F(BundleDecryptionServiceTest, APlainBundleReadWithTheKeysFailsItsLoadWithTheHeaderError) {
  WritePackageFile("DefaultPackage", "secret.bundle", test::kSecretPlain);
  InstallService();
  auto handle = LoadSecret();
  EXPECT_EQ(handle->Status(), AssetLoadStatus::Failed);
  EXPECT_NE(test::MessageOf(handle->OperationException()).find("Invalid bundle header"),
            std::string::npos);
}

// Counts closes of the container's underlying file.
class ClosingProbe final : public ReadStream {
 public:
  // The counter is held by reference and must outlive the probe, so that a close made during
  // destruction can still be counted.
  ClosingProbe(Bytes bytes, int& closes) : m_Inner(std::move(bytes)), m_Closes(closes) {}
  std::size_t Read(std::span<std::uint8_t> buffer) override { return m_Inner.Read(buffer); }
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
    return m_Inner.Seek(offset, origin);
  }
  std::int64_t Length() const override { return m_Inner.Length(); }
  std::int64_t Position() const override { return m_Inner.Position(); }
  void Close() override {
    // Counts only the change from open to closed. Closing twice leaves the count at 1, so the
    // count tells whether the file was closed, not how often Close() was called.
    if (!m_Inner.IsClosed()) ++m_Closes;
    m_Inner.Close();
  }
  bool IsClosed() const override { return m_Inner.IsClosed(); }

 private:
  MemoryReadStream m_Inner;
  int& m_Closes;
};

// Reads a container held in memory through BundleSourceReadStream, without package or loader. The
// ClosingProbe beneath it reports to the fixture's counter, which outlives the streams that the
// tests hold as locals.
class BundleSourceReadStreamTest : public ::testing::Test {
 protected:
  std::unique_ptr<BundleSourceReadStream> Open() {
    // The IV is passed in directly, both here and to the source, so no bundle name plays a part in
    // the decryption.
    const Bytes container = test::EncryptContainer(plain, kKey, kIv);
    return std::make_unique<BundleSourceReadStream>(
        BundleSource::Container("x", std::make_unique<ClosingProbe>(container, closes), kKey, kIv));
  }
  Bytes ReadUpTo(engine::IBundleReadStream& stream, std::size_t count) {
    Bytes out(count);
    // Cut to the count the stream returned, so a read past the end compares as a shorter vector.
    out.resize(stream.Read(out));
    return out;
  }

  const Bytes kIv = Bytes(16, 9);
  const Bytes plain = test::RandomBytes(100, 4);
  int closes = 0;
};

TEST_F(BundleSourceReadStreamTest, ReleasingTheStreamClosesTheContainerFileOnce) {
  auto stream = Open();
  EXPECT_EQ(stream->Length(), 100);
  // Asks for 200 bytes of a 100-byte body. The read stops at the end, and reaching the end must
  // not close the file, as the next check shows.
  EXPECT_EQ(ReadUpTo(*stream, 200), plain);
  EXPECT_EQ(closes, 0);
  stream.reset();
  EXPECT_EQ(closes, 1);
}

TEST_F(BundleSourceReadStreamTest, SeeksKeepTheirOriginAndBadOnesThrow) {
  auto stream = Open();
  struct Case {
    std::int64_t offset;
    engine::BundleSeekOrigin origin;
    std::int64_t position;
  };
  // The rows depend on their order, because the loop reads one byte after each seek. The first row
  // leaves the stream at 11, so 5 from the current position gives 16; 4 back from the end of 100
  // gives 96.
  const Case cases[] = {{10, engine::BundleSeekOrigin::Begin, 10},
                        {5, engine::BundleSeekOrigin::Current, 16},
                        {-4, engine::BundleSeekOrigin::End, 96}};
  for (const Case& c : cases) {
    EXPECT_EQ(stream->Seek(c.offset, c.origin), c.position);
    EXPECT_EQ(ReadUpTo(*stream, 1), Bytes(1, plain[c.position]));
  }
  // An origin outside the enum is refused as out_of_range, while a valid origin that leads before
  // the start gives the stream's own IoError.
  EXPECT_THROW(stream->Seek(0, static_cast<engine::BundleSeekOrigin>(7)), std::out_of_range);
  EXPECT_THROW(stream->Seek(-1, engine::BundleSeekOrigin::Begin), IoError);
}

}  // namespace
}  // namespace vg::assets
