// The MD5 check of a patch archive (500 MB, through MD5Verifier's worker and main-thread
// report), beside OpenSSL's MD5 over the same file read the same way.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/threading/MainThreadDispatcher.h"
#include "startup/patch/MD5Verifier.h"

namespace {

namespace fs = std::filesystem;
using vg::startup::MD5Verifier;

// 500 MiB, or 524,288,000 bytes, which still fits in a 32-bit unsigned value.
constexpr std::size_t kBytes = 500u << 20;

struct Fixture {
  Fixture() : path(fs::temp_directory_path() / ("vg_bench_md5_" + std::to_string(::getpid()) + ".zip")) {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    std::mt19937 random(3);
    for (char& c : chunk) c = static_cast<char>(random());
    // The same random 1 MiB chunk is written 500 times. kBytes is a whole multiple of the chunk,
    // so the file ends at exactly the size that is later passed to the verifier; another chunk
    // size must keep dividing it.
    for (std::size_t written = 0; written < kBytes; written += chunk.size()) out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    out.close();
    // The stream is closed first so that its buffered bytes are in the file before it is hashed.
    // The expected digest comes from MD5Verifier too, so the timed check compares two of its own
    // passes.
    md5 = MD5Verifier::CalculateMD5(path.string(), {});
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  fs::path path;
  std::string md5;
};

// Built on the first call, which both benchmarks make ahead of their timed loop, so writing and
// first hashing the file is not measured.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void Md5Verifier(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    auto verifier = std::make_shared<MD5Verifier>(f.path.string(), static_cast<std::int64_t>(kBytes), f.md5, nullptr);
    verifier->Wait();
    // The verifier's report arrives through the main-thread queue, which nothing else drains here.
    // Polling every 200 microseconds adds little to a pass over 500 MB.
    while (!verifier->IsDone()) {
      vg::engine::MainThreadDispatcher::Main().Drain();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!verifier->IsTaskSuccess()) state.SkipWithError("verification failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

void OpenSslMd5(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<unsigned char> buffer(65536);
  for (auto _ : state) {
    std::FILE* file = std::fopen(f.path.c_str(), "rb");
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    // A read of 0 bytes ends the loop, so the last, shorter block is hashed with its own length.
    std::size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) EVP_DigestUpdate(context, buffer.data(), read);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    std::fclose(file);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// Two passes hash 1000 MiB in total. Wall time covers the worker thread, which this thread's CPU
// time would miss.
BENCHMARK(Md5Verifier)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(OpenSslMd5)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
