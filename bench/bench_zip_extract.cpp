// Patch extraction throughput (staging, bounded copy through 4096-byte reads, moves into place)
// beside libzip reading the same archive to memory.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assets/patch/ZipUtility.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 32;
constexpr std::size_t kFileBytes = 512 * 1024;

// Half random, half repetitive bytes, so deflate has work in both directions.
std::string FileContent(unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(kFileBytes, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = i < kFileBytes / 2 ? static_cast<char>(random() & 0xff) : static_cast<char>('a' + i % 7);
  }
  return bytes;
}

struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "bench_zip_extract.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    zipPath = root + "/patch.zip";
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    contents.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
      contents.push_back(FileContent(static_cast<unsigned>(i)));
      zip_source_t* data = zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
      zip_file_add(archive, ("assets/file" + std::to_string(i) + ".bin").c_str(), data, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string root;
  std::string zipPath;
  std::vector<std::string> contents;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_ExtractZip(benchmark::State& state) {
  Fixture& fixture = Shared();
  const std::string target = fixture.root + "/target";
  for (auto _ : state) {
    vg::assets::ZipUtility::ExtractZip(fixture.zipPath, target, "", true);
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_ExtractZip)->Unit(benchmark::kMillisecond);

void BM_LibzipReadToMemory(benchmark::State& state) {
  Fixture& fixture = Shared();
  std::vector<char> buffer(kFileBytes);
  for (auto _ : state) {
    int code = 0;
    zip_t* archive = zip_open(fixture.zipPath.c_str(), ZIP_RDONLY, &code);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
      while (zip_fread(file, buffer.data(), buffer.size()) > 0) benchmark::DoNotOptimize(buffer.data());
      zip_fclose(file);
    }
    zip_discard(archive);
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_LibzipReadToMemory)->Unit(benchmark::kMillisecond);

}  // namespace
