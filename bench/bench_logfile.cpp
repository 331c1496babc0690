// Lines per second through GLog into the log file (format, size count, queue, masking, append on
// the "LogWriter" thread), from 1 and 8 threads, beside spdlog's asynchronous file logger writing
// the same lines. Each iteration starts a fresh file, logs kLinesPerThread lines from every
// thread and stops the writer, so the time includes writing everything to the file. After each
// iteration (outside the timing) both files must hold every line, or the run fails.

#include <benchmark/benchmark.h>

#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/log/GLog.h"
#include "core/log/LogSystemSink.h"
#include "support/RatioMain.h"

namespace {

using namespace vg;

constexpr int kLinesPerThread = 20000;

std::string BenchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/bench_logfile_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

// The benchmark's lines in the file at `path`.
std::int64_t LinesInFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::int64_t count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("[Bench] player ") != std::string::npos && line.find(" moved to tile ") != std::string::npos) ++count;
  }
  return count;
}

// Stops the run when the file at `path` lacks some of the lines the threads logged.
bool EveryLineReachedTheFile(benchmark::State& state, const std::string& path, int threads) {
  state.PauseTiming();
  const std::int64_t expected = static_cast<std::int64_t>(threads) * kLinesPerThread;
  const std::int64_t found = LinesInFile(path);
  state.ResumeTiming();
  if (found == expected) return true;
  state.SkipWithError(("the file holds " + std::to_string(found) + " of " + std::to_string(expected) + " lines").c_str());
  return false;
}

void RunThreads(int threads, void (*body)(int thread)) {
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) workers.emplace_back(body, t);
  for (std::thread& worker : workers) worker.join();
}

void GLogLines(int thread) {
  for (int i = 0; i < kLinesPerThread; ++i) {
    core::GLog::InfoFormat("[Bench] player {0} moved to tile {1} (thread {2})", 100000 + i, i * 7, thread);
  }
}

std::shared_ptr<spdlog::logger> s_Spdlog;

void SpdlogLines(int thread) {
  for (int i = 0; i < kLinesPerThread; ++i) {
    s_Spdlog->info("[Bench] player {} moved to tile {} (thread {})", 100000 + i, i * 7, thread);
  }
}

void BM_GLogToFile(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  core::GLog::SetConsoleLogLevel(core::LogLevel::ALL);
  core::GLog::SetFileLogLevel(core::LogLevel::Debug);
  core::GLog::SetImmediateWriteLog(false);
  const std::string path = BenchFolder() + "/glog.log";
  for (auto _ : state) {
    std::filesystem::remove(path);
    auto sink = std::make_shared<core::LogSystemSink>(nullptr);
    sink->StartLogThread(path);
    core::GLog::writeFileAction().Set(
        [sink](core::LogLevel level, std::string_view format, std::span<const core::FormatArg> args) {
          sink->WriteLogFile(level, format, args);
        });
    RunThreads(threads, GLogLines);
    sink->StopLogThread();
    core::GLog::writeFileAction().Clear();
    if (!EveryLineReachedTheFile(state, path, threads)) break;
  }
  state.SetItemsProcessed(state.iterations() * threads * kLinesPerThread);
}

void BM_SpdlogAsyncToFile(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const std::string path = BenchFolder() + "/spdlog.log";
  for (auto _ : state) {
    std::filesystem::remove(path);
    spdlog::init_thread_pool(8192, 1);
    s_Spdlog = spdlog::basic_logger_mt<spdlog::async_factory>("bench", path);
    s_Spdlog->set_pattern("[%l][%Y-%m-%d %H:%M:%S:%e]%v");
    RunThreads(threads, SpdlogLines);
    s_Spdlog.reset();
    spdlog::shutdown();  // drains the queue into the file and joins the pool
    if (!EveryLineReachedTheFile(state, path, threads)) break;
  }
  state.SetItemsProcessed(state.iterations() * threads * kLinesPerThread);
}

BENCHMARK(BM_GLogToFile)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpdlogAsyncToFile)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

VG_BENCHMARK_MAIN_WITH_RATIOS({"BM_GLogToFile", "BM_SpdlogAsyncToFile"})
