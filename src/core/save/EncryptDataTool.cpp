#include "core/save/EncryptDataTool.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/save/SaveDataSettings.h"
#include "engine/log/Logger.h"

namespace vg::core {

namespace {

struct CipherState {
  std::mutex lock;
  bool ready = false;  // guarded by lock
  std::array<unsigned char, EncryptDataTool::kKeyBytes> key{};
  std::array<unsigned char, EncryptDataTool::kIvBytes> iv{};
  EVP_CIPHER_CTX* encryptor = nullptr;
  EVP_CIPHER_CTX* decryptor = nullptr;

  ~CipherState() {
    EVP_CIPHER_CTX_free(encryptor);
    EVP_CIPHER_CTX_free(decryptor);
    OPENSSL_cleanse(key.data(), key.size());
  }
};

CipherState& State() {
  static CipherState s_State;
  return s_State;
}

std::string OpenSslFailure(const char* what) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return what;
  char text[256];
  ERR_error_string_n(code, text, sizeof(text));
  return std::string(what) + ": " + text;
}

std::span<const std::uint8_t> Slice(std::span<const std::uint8_t> input, int offset, int length,
                                    const char* name) {
  const auto size = static_cast<long long>(input.size());
  const long long count = length == -1 ? size - offset : length;
  if (offset < 0 || offset > size || count < 0 || offset + count > size) {
    throw std::invalid_argument(std::string(name) + ": offset and length lie outside the input");
  }
  return input.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

// One complete message through `context`, which is re-initialised with the fixed key and IV so
// that every message starts from the same chaining state. Caller holds the lock.
std::vector<std::uint8_t> RunCipher(CipherState& state, EVP_CIPHER_CTX* context, bool encrypt,
                                    std::span<const std::uint8_t> input) {
  if (!state.ready) throw std::runtime_error("the save-data cipher is not initialised");
  if (EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, state.key.data(), state.iv.data(),
                        encrypt ? 1 : 0) != 1) {
    throw std::runtime_error(OpenSslFailure("cipher set-up failed"));
  }
  std::vector<std::uint8_t> output(input.size() + EVP_MAX_BLOCK_LENGTH);
  int written = 0;
  if (EVP_CipherUpdate(context, output.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
    throw std::runtime_error(OpenSslFailure(encrypt ? "encryption failed" : "decryption failed"));
  }
  int last = 0;
  if (EVP_CipherFinal_ex(context, output.data() + written, &last) != 1) {
    throw std::runtime_error(OpenSslFailure(encrypt ? "encryption failed" : "wrong length or padding"));
  }
  output.resize(static_cast<std::size_t>(written + last));
  return output;
}

}  // namespace

bool EncryptDataTool::Init() {
  const SaveKeyMaterial material = LoadSaveKeyMaterial();
  return Init(material.key, material.iv);
}

bool EncryptDataTool::Init(std::string_view key, std::string_view iv) {
  CipherState& state = State();
  std::lock_guard guard(state.lock);
  state.ready = false;
  if (key.size() != kKeyBytes || iv.size() != kIvBytes) {
    engine::Debug::LogError(
        "[EncryptDataTool] the save-data key must be 32 bytes and the IV 16 bytes; encrypted save "
        "files cannot be written or read");
    return false;
  }
  if (state.encryptor == nullptr) state.encryptor = EVP_CIPHER_CTX_new();
  if (state.decryptor == nullptr) state.decryptor = EVP_CIPHER_CTX_new();
  if (state.encryptor == nullptr || state.decryptor == nullptr) {
    engine::Debug::LogError("[EncryptDataTool] " + OpenSslFailure("cannot create the cipher"));
    return false;
  }
  std::copy(key.begin(), key.end(), state.key.begin());
  std::copy(iv.begin(), iv.end(), state.iv.begin());
  state.ready = true;
  return true;
}

bool EncryptDataTool::IsReady() {
  CipherState& state = State();
  std::lock_guard guard(state.lock);
  return state.ready;
}

std::vector<std::uint8_t> EncryptDataTool::Encrypt(std::span<const std::uint8_t> plainText, int offset,
                                                   int length) {
  const auto input = Slice(plainText, offset, length, "plainText");
  CipherState& state = State();
  std::lock_guard guard(state.lock);
  return RunCipher(state, state.encryptor, true, input);
}

std::vector<std::uint8_t> EncryptDataTool::Decrypt(std::span<const std::uint8_t> cipherText, int offset,
                                                   int length) {
  const auto input = Slice(cipherText, offset, length, "cipherText");
  CipherState& state = State();
  std::lock_guard guard(state.lock);
  return RunCipher(state, state.decryptor, false, input);
}

void EncryptDataTool::ResetForTests() {
  CipherState& state = State();
  std::lock_guard guard(state.lock);
  state.ready = false;
  OPENSSL_cleanse(state.key.data(), state.key.size());
  OPENSSL_cleanse(state.iv.data(), state.iv.size());
}

}  // namespace vg::core
