/*
 * Opens bundles for loading, as encrypted containers once both keys are held and as plain files
 * until then. Both load entry points go through the same open step, which first asks the key
 * builder for whatever is still lacking. Keys stay in memory between loads and are overwritten on
 * destruction.
 */
#include "assets/container/BundleDecryptor.h"

#include <openssl/crypto.h>

#include "assets/container/AESUtils.h"
#include "assets/container/Base64.h"
#include "assets/container/ContainerErrors.h"
#include "assets/container/FileReadStream.h"

namespace vg::assets {
namespace {

// Uses OPENSSL_cleanse because a plain memset on memory about to be freed may be optimised away.
// The size stays as it was; only the contents go.
void Wipe(std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

void Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

}  // namespace

BundleDecryptor::~BundleDecryptor() {
  if (m_MasterKey) Wipe(*m_MasterKey);
  if (m_IvMaterKey) Wipe(*m_IvMaterKey);
}

// Runs the builder again on every open until both keys are present. An empty text leaves its key
// as it was, so the two may arrive in separate calls.
void BundleDecryptor::EnsureKeys() {
  if (HasKeys() || !m_KeyBuilder) return;
  auto [keyText, ivText] = m_KeyBuilder();
  // The builder hands its material out only once, so a text that fails to decode is gone; the
  // copies are wiped either way.
  try {
    std::optional<std::vector<std::uint8_t>> key;
    std::optional<std::vector<std::uint8_t>> ivMaster;
    if (!keyText.empty()) key = DecodeBase64(keyText);
    if (!ivText.empty()) ivMaster = DecodeBase64(ivText);
    // Stored only after both texts have decoded, so a bad second text cannot leave a new first key
    // behind.
    if (key) m_MasterKey = std::move(key);
    if (ivMaster) m_IvMaterKey = std::move(ivMaster);
  } catch (...) {
    Wipe(keyText);
    Wipe(ivText);
    throw;
  }
  Wipe(keyText);
  Wipe(ivText);
}

std::unique_ptr<BundleSource> BundleDecryptor::OpenBundle(const DecryptFileInfo& file) {
  EnsureKeys();
  if (!HasKeys()) return BundleSource::PlainFile(file.fileLoadPath);
  auto stream = std::make_unique<FileReadStream>(file.fileLoadPath);
  // The container holds no IV, so the name must be exactly the one the bundle was encrypted under.
  const auto iv = AESUtils::DeriveDeterministicIV(*m_IvMaterKey, file.bundleName);
  return BundleSource::Container(file.fileLoadPath, std::move(stream), *m_MasterKey, iv);
}

std::unique_ptr<BundleSource> BundleDecryptor::LoadAssetBundle(const DecryptFileInfo& file) {
  return OpenBundle(file);
}

std::unique_ptr<BundleSource> BundleDecryptor::LoadAssetBundleAsync(const DecryptFileInfo& file) {
  return OpenBundle(file);
}

std::vector<std::uint8_t> BundleDecryptor::ReadFileData(const DecryptFileInfo&) {
  throw NotImplementedError("ReadFileData is not supported for encrypted bundles");
}

std::string BundleDecryptor::ReadFileText(const DecryptFileInfo&) {
  throw NotImplementedError("ReadFileText is not supported for encrypted bundles");
}

}  // namespace vg::assets
