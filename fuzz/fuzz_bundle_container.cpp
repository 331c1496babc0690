// Bundle containers are files on the device; no file content, seek or read may crash the reader,
// and every read must give the same bytes as one sequential decryption.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/container/AESUtils.h"
#include "assets/container/AesCtrDecryptionStream.h"
#include "assets/container/Base64.h"
#include "assets/container/ContainerErrors.h"
#include "assets/container/MemoryReadStream.h"

namespace {

using vg::assets::SeekOrigin;

// One step on the stream: a seek uses offset and origin, a read uses only count.
struct Operation {
  bool seek;
  std::int64_t offset;
  int origin;
  std::size_t count;
};

void FuzzKeyText(FuzzedDataProvider& input) {
  const std::string text = input.ConsumeRandomLengthString(64);
  try {
    const auto bytes = vg::assets::DecodeBase64(text);
    // Base64 turns four characters into at most three bytes, so output longer than its text is a
    // decoder bug.
    if (bytes.size() > text.size()) __builtin_trap();
  } catch (const vg::assets::KeyFormatError&) {
  }
  const std::string name = input.ConsumeRandomLengthString(64);
  const std::vector<std::uint8_t> ivMaster{1, 2, 3};
  (void)vg::assets::AESUtils::DeriveDeterministicIV(ivMaster, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  FuzzKeyText(input);

  const std::size_t keySizes[] = {16, 24, 32};
  // The three AES key lengths in bytes. An exhausted input yields the lowest index, hence a
  // 16-byte key.
  const std::vector<std::uint8_t> key(keySizes[input.ConsumeIntegralInRange(0, 2)], 0x5A);
  std::vector<std::uint8_t> iv(16);
  for (auto& byte : iv) byte = input.ConsumeIntegral<std::uint8_t>();
  std::vector<Operation> operations(input.ConsumeIntegralInRange(0, 16));
  for (auto& op : operations) {
    op.seek = input.ConsumeBool();
    op.offset = input.ConsumeIntegral<std::int64_t>();
    op.origin = input.ConsumeIntegralInRange(0, 3);
    op.count = input.ConsumeIntegralInRange<std::size_t>(0, 1 << 16);
  }
  // Must stay the last draw: it takes all the bytes left as the container's content, so anything
  // drawn later would get none.
  vg::assets::MemoryReadStream base(input.ConsumeRemainingBytes<std::uint8_t>());

  try {
    vg::assets::AesCtrDecryptionStream stream(base, key, iv);
    // The reference for every later comparison, read in one go from the start before any seek
    // moves the stream.
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(stream.Length()));
    if (stream.Read(whole) != whole.size()) __builtin_trap();
    for (const Operation& op : operations) {
      if (op.seek) {
        try {
          const std::int64_t target = stream.Seek(op.offset, static_cast<SeekOrigin>(op.origin));
          // A target equal to Length() is accepted, as the end is a valid position; a refused seek
          // may throw instead, and the next operation still runs.
          if (target < 0 || target > stream.Length()) __builtin_trap();
        } catch (const vg::assets::IoError&) {
        } catch (const std::out_of_range&) {
        }
        continue;
      }
      const std::int64_t at = stream.Position();
      std::vector<std::uint8_t> chunk(op.count);
      const std::size_t count = stream.Read(chunk);
      // Bounds the comparison below: with Length() 100 and a position of 90, a 64-byte request may
      // return at most 10 bytes, and chunk[0] is checked against whole[90].
      if (count > op.count || at + static_cast<std::int64_t>(count) > stream.Length()) {
        __builtin_trap();
      }
      for (std::size_t i = 0; i < count; ++i) {
        if (chunk[i] != whole[static_cast<std::size_t>(at) + i]) __builtin_trap();
      }
    }
  } catch (const vg::assets::InvalidDataError&) {
  } catch (const vg::assets::NotSupportedError&) {
  }
  return 0;
}
