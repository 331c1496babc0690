// Container decryption throughput beside the cipher's own AES-CTR over the same buffer, both with
// a 256-bit key and 64 KB reads (the engine reads bundles in chunks). The stream and the plain
// transform use the kernel the processor check picks; the transform is also measured with each
// kernel this processor has (the cipher library's path included), each beside the same reference.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "assets/container/AesCtrDecryptionStream.h"
#include "assets/container/AesCtrTransform.h"
#include "assets/container/MemoryReadStream.h"
#include "support/RatioMain.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kBundleSize = 8 << 20;
constexpr std::size_t kChunk = 64 << 10;

Bytes Random(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(rng());
  return bytes;
}

const Bytes kKey = Random(32, 1);
const Bytes kIv = Random(16, 2);

// The counter mode is its own inverse, so the transform also writes the container; written with
// the cipher library's blocks, so the check below also holds the processor kernel to them.
Bytes MakeContainer(const Bytes& plain) {
  Bytes body = plain;
  vg::assets::AesCtrTransform(kKey, kIv, vg::assets::AesCtrTransform::Implementation::CipherLibrary)
      .Transform(0, body);
  Bytes container{'A', 'C', 'T', 'R', 1};
  container.insert(container.end(), body.begin(), body.end());
  return container;
}

void BM_ContainerDecryptionStream(benchmark::State& state) {
  const Bytes plain = Random(kBundleSize, 3);
  vg::assets::MemoryReadStream base(MakeContainer(plain));
  vg::assets::AesCtrDecryptionStream stream(base, kKey, kIv);
  Bytes chunk(kChunk);
  // Once, outside the measurement: the stream gives back the plaintext.
  for (std::size_t at = 0; at < plain.size(); at += kChunk) {
    if (stream.Read(chunk) != kChunk || !std::equal(chunk.begin(), chunk.end(), plain.begin() + static_cast<std::ptrdiff_t>(at))) {
      state.SkipWithError("decryption gave other bytes");
      return;
    }
  }
  for (auto _ : state) {
    stream.SetPosition(0);
    while (stream.Read(chunk) > 0) benchmark::DoNotOptimize(chunk.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBundleSize));
}
BENCHMARK(BM_ContainerDecryptionStream)->Unit(benchmark::kMillisecond);

// The keystream transform alone, in place over the same 64 KB chunks (no stream, no copy).
void TransformChunks(benchmark::State& state, vg::assets::AesCtrTransform& transform) {
  Bytes body = Random(kBundleSize, 3);
  for (auto _ : state) {
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
      transform.Transform(static_cast<std::int64_t>(at), std::span(body.data() + at, kChunk));
      benchmark::DoNotOptimize(body.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBundleSize));
}

void BM_AesCtrTransform(benchmark::State& state) {
  vg::assets::AesCtrTransform transform(kKey, kIv);
  TransformChunks(state, transform);
}
BENCHMARK(BM_AesCtrTransform)->Unit(benchmark::kMillisecond);

// The transform with a named kernel: BM_AesCtrTransform_<kernel>, for each kernel available here.
void BM_AesCtrTransformWithKernel(benchmark::State& state, vg::assets::AesKernel kernel) {
  vg::assets::AesCtrTransform transform(kKey, kIv, kernel);
  TransformChunks(state, transform);
}

[[maybe_unused]] const bool kKernelBenchmarksRegistered = [] {
  using vg::assets::AesKernel;
  for (const AesKernel kernel : {AesKernel::Portable, AesKernel::AesNi, AesKernel::Vaes256, AesKernel::Avx512}) {
    if (!vg::assets::AesCounterKernel::Available(kernel)) continue;
    const std::string name = "BM_AesCtrTransform_" + std::string(vg::assets::AesKernelName(kernel));
    benchmark::RegisterBenchmark(name.c_str(), BM_AesCtrTransformWithKernel, kernel)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

void BM_OpenSslAesCtr(benchmark::State& state) {
  const Bytes cipherText = Random(kBundleSize, 3);
  Bytes chunk(kChunk);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, kKey.data(), kIv.data());
    for (std::size_t at = 0; at < cipherText.size(); at += kChunk) {
      int length = 0;
      EVP_EncryptUpdate(ctx, chunk.data(), &length, cipherText.data() + at, static_cast<int>(kChunk));
      benchmark::DoNotOptimize(chunk.data());
    }
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBundleSize));
}
BENCHMARK(BM_OpenSslAesCtr)->Unit(benchmark::kMillisecond);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_ContainerDecryptionStream", "BM_OpenSslAesCtr"},
                              {"BM_AesCtrTransform", "BM_OpenSslAesCtr"},
                              {"BM_AesCtrTransform_Portable", "BM_OpenSslAesCtr"},
                              {"BM_AesCtrTransform_AesNi", "BM_OpenSslAesCtr"},
                              {"BM_AesCtrTransform_Vaes256", "BM_OpenSslAesCtr"},
                              {"BM_AesCtrTransform_Avx512", "BM_OpenSslAesCtr"})
