// Unpacking a patch of 3 000 files through the patch unzip task (the zip utility into a temporary
// folder, then one rename per file into the target), beside a bare libzip loop that writes every
// entry straight into its place. Counter: files per second.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/threading/MainThreadDispatcher.h"
#include "startup/patch/PatchUnzipTask.h"

namespace {

namespace fs = std::filesystem;

// Both benchmarks multiply this count by their iterations, so the fixture has to put exactly this
// many entries into the archive.
constexpr int kFiles = 3000;
constexpr std::size_t kFileBytes = 2048;

// Builds the archive once in a temporary folder named after the process id, so two runs at the
// same time don't share files. The target folder lies inside the same folder, and the destructor
// removes both.
struct Fixture {
  Fixture() : dir(fs::temp_directory_path() / ("vg_bench_unpack_" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
    archive = (dir / "patch.zip").string();
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The fixed seed gives the same file contents on every run.
    std::mt19937 random(5);
    for (int i = 0; i < kFiles; ++i) {
      contents.emplace_back(kFileBytes, '\0');
      // The first 1024 bytes are random and hardly compress; the rest cycles through the letters a
      // to e and compresses well. Byte 1024, for instance, is 'e' because 1024 % 5 is 4.
      for (std::size_t b = 0; b < kFileBytes; ++b) contents.back()[b] = static_cast<char>(b < kFileBytes / 2 ? random() : 'a' + b % 5);
      // The last argument, 0, leaves ownership of the bytes with the caller, and libzip reads them
      // only in zip_close, so `contents` must keep them alive until then. When the vector grows,
      // its strings are moved, and at 2048 bytes their heap buffers keep their addresses.
      zip_source_t* source = zip_source_buffer(zip, contents.back().data(), contents.back().size(), 0);
      const std::string name = "d" + std::to_string(i % 30) + "/f" + std::to_string(i) + ".bytes";
      zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    // The compressing and writing happen here, not in zip_file_add.
    zip_close(zip);
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string Target() const { return (dir / "target").string(); }
  void Clear() const {
    std::error_code ignored;
    fs::remove_all(Target(), ignored);
  }

  fs::path dir;
  std::string archive;
  std::vector<std::string> contents;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void PatchZipExtractor(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
    auto extractor = std::make_shared<vg::startup::PatchUnzipTask>(f.archive, f.Target(), nullptr);
    extractor->Wait();
    // No frame loop runs here, so this thread has to drain the main-thread queue itself while it
    // waits. The sleep keeps the polling from taking a whole core.
    while (!extractor->IsDone()) {
      vg::engine::MainThreadDispatcher::Main().Drain();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!extractor->IsTaskSuccess()) state.SkipWithError("unpack failed");
  }
  state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * kFiles), benchmark::Counter::kIsRate);
}

void BareLibzipExtract(benchmark::State& state) {
  Fixture& f = Shared();
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    state.PauseTiming();
    f.Clear();
    state.ResumeTiming();
    int error = 0;
    zip_t* zip = zip_open(f.archive.c_str(), ZIP_RDONLY, &error);
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
      const fs::path target = fs::path(f.Target()) / zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
      fs::create_directories(target.parent_path());
      zip_file_t* entry = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
      std::FILE* out = std::fopen(target.c_str(), "wb");
      // zip_fread returns 0 at the end of the entry and -1 on an error; either one ends the loop.
      zip_int64_t read = 0;
      while ((read = zip_fread(entry, buffer.data(), buffer.size())) > 0) std::fwrite(buffer.data(), 1, static_cast<std::size_t>(read), out);
      std::fclose(out);
      zip_fclose(entry);
    }
    zip_close(zip);
  }
  state.counters["files_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * kFiles), benchmark::Counter::kIsRate);
}

// Wall time is used because the task's work is done outside the benchmark thread, whose CPU time
// would leave it out.
BENCHMARK(PatchZipExtractor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BareLibzipExtract)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
