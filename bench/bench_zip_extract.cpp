// Patch extraction throughput (staging, bounded copy through reads of ZipUtility::BufferSize,
// moves into place) beside a bare libzip loop that writes the same files to disk through reads of
// the same size (the fair reference), and beside libzip reading the archive to memory (no disk
// writes at all).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assets/patch/ZipUtility.h"
#include "support/RatioMain.h"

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
    // Both sides write new files into an empty folder (removing the last run's is not timed).
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
    vg::assets::ZipUtility::ExtractZip(fixture.zipPath, target, "", true);
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_ExtractZip)->Unit(benchmark::kMillisecond);

// Every entry written straight to a new file in the target, no staging, no checks: what
// extraction costs at the least.
void BM_LibzipWriteFiles(benchmark::State& state) {
  Fixture& fixture = Shared();
  const std::string target = fixture.root + "/bare";
  std::vector<char> buffer(vg::assets::ZipUtility::BufferSize);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target + "/assets");
    state.ResumeTiming();
    int code = 0;
    zip_t* archive = zip_open(fixture.zipPath.c_str(), ZIP_RDONLY, &code);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const std::string path = target + "/" + zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
      zip_int64_t read = 0;
      while ((read = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        if (::write(fd, buffer.data(), static_cast<std::size_t>(read)) != read) std::abort();
      }
      zip_fclose(file);
      ::close(fd);
    }
    zip_discard(archive);
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_LibzipWriteFiles)->Unit(benchmark::kMillisecond);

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

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_ExtractZip", "BM_LibzipWriteFiles"}, {"BM_ExtractZip", "BM_LibzipReadToMemory"})
