#include "assets/container/BundleDecryptor.h"

#include <openssl/crypto.h>

#include "assets/container/AESUtils.h"
#include "assets/container/Base64.h"
#include "assets/container/ContainerErrors.h"
#include "assets/container/FileReadStream.h"

namespace vg::assets {
namespace {

void Wipe(std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

void Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

}  // namespace

BundleDecryptor::~BundleDecryptor() {
  if (_masterKey) Wipe(*_masterKey);
  if (_ivMaterKey) Wipe(*_ivMaterKey);
}

void BundleDecryptor::EnsureKeys() {
  if (HasKeys() || !_keyBuilder) return;
  auto [keyText, ivText] = _keyBuilder();
  // The builder hands its material out only once, so a text that fails to decode is gone; the
  // copies are wiped either way.
  try {
    std::optional<std::vector<std::uint8_t>> key;
    std::optional<std::vector<std::uint8_t>> ivMaster;
    if (!keyText.empty()) key = DecodeBase64(keyText);
    if (!ivText.empty()) ivMaster = DecodeBase64(ivText);
    if (key) _masterKey = std::move(key);
    if (ivMaster) _ivMaterKey = std::move(ivMaster);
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
  if (!HasKeys()) return BundleSource::PlainFile(file.FileLoadPath);
  auto stream = std::make_unique<FileReadStream>(file.FileLoadPath);
  const auto iv = AESUtils::DeriveDeterministicIV(*_ivMaterKey, file.BundleName);
  return BundleSource::Container(file.FileLoadPath, std::move(stream), *_masterKey, iv);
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
