// The patch downloader's transfer loop over loopback with the speed limit off (200 MB, fresh and
// resumed at 50 %), beside a bare libcurl easy transfer of the same bytes to disk.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/threading/MainThreadDispatcher.h"
#include "startup/patch/PatchDownloader.h"

namespace {

namespace fs = std::filesystem;
using vg::startup::PatchDownloader;

// 200 MiB, that is 209,715,200 bytes.
constexpr std::size_t kBytes = 200u << 20;

// Owns the served bytes, the HTTP server with its thread, and a scratch directory whose name holds
// the process id, so that parallel runs do not share files.
struct Fixture {
  Fixture() : dir(fs::temp_directory_path() / ("vg_bench_transfer_" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
    body.resize(kBytes);
    std::mt19937_64 random(1);
    // Fills eight bytes at a time from a fixed seed. The size must stay a multiple of 8, or the
    // last few bytes would be left zero.
    for (std::size_t i = 0; i + 8 <= body.size(); i += 8) {
      const auto value = random();
      std::memcpy(&body[i], &value, 8);
    }
    server.Get("/patch.zip", [this](const httplib::Request&, httplib::Response& response) {
      // The provider is called again with a growing offset until the full length is sent, at most
      // 256 KiB per call. Because the total size is declared, the server can also answer the range
      // requests that a resumed transfer makes.
      response.set_content_provider(body.size(), "application/octet-stream",
                                    [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(body.data() + offset, std::min<std::size_t>(length, 256 * 1024));
                                    });
    });
    // Binding happens before the thread starts, so the port is known here; the loop below then
    // waits until the server is really running.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(false);
  }
  // Stopping the server makes its listening call return, which the join needs. The directory is
  // removed last, with an error code so that a failure does not throw from the destructor.
  ~Fixture() {
    server.stop();
    thread.join();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/patch.zip"; }
  std::string Save() const { return (dir / "patch.zip").string(); }
  // The tag must equal the RemoteFileMD5 set in PatchDownload, so that both name the same partial
  // file.
  std::string Temp() const { return PatchDownloader::TempPathOf(Save(), "md5"); }
  // Clears what the previous iteration left, then writes the first resumeAt bytes of the real body
  // as the partial file. With 0 there is no partial file and the transfer starts fresh.
  void Prepare(std::size_t resumeAt) {
    std::error_code ignored;
    fs::remove(Save(), ignored);
    fs::remove(Temp(), ignored);
    if (resumeAt > 0) std::ofstream(Temp(), std::ios::binary).write(body.data(), static_cast<std::streamsize>(resumeAt));
  }

  fs::path dir;
  std::string body;
  httplib::Server server;
  std::thread thread;
  int port = 0;
};

// Built on first use and shared by both benchmarks, so the body is generated once, outside the
// timed loops.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void PatchDownload(benchmark::State& state) {
  Fixture& f = Shared();
  const auto resumeAt = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    f.Prepare(resumeAt);
    vg::startup::DownloadConfig2 config;
    config.SilenceRetryCount = 1;
    config.RemoteFileSize = static_cast<std::int64_t>(kBytes);
    config.RemoteFileMD5 = "md5";
    auto downloader = std::make_shared<PatchDownloader>(f.Url(), f.Save(), config, vg::startup::DownloadCallbackConfig{});
    state.ResumeTiming();
    downloader->Wait();
    // This thread has to keep draining the dispatcher while it waits; the short sleep keeps it
    // from spinning between drains.
    while (!downloader->IsDone()) {
      vg::engine::MainThreadDispatcher::Main().Drain();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!downloader->IsTaskSuccess()) state.SkipWithError("download failed");
  }
  // Only the bytes really transferred count: resumed at half, that is 104,857,600 per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (kBytes - resumeAt)));
}

// libcurl aborts the transfer when the returned byte count differs from what it passed in, so a
// short write to disk shows up as an error.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void CurlEasyToDisk(benchmark::State& state) {
  Fixture& f = Shared();
  const auto resumeAt = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    f.Prepare(resumeAt);
    state.ResumeTiming();
    // Append mode keeps the prepared half when resuming; "wb" would truncate it.
    std::FILE* file = std::fopen(f.Temp().c_str(), resumeAt > 0 ? "ab" : "wb");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, f.Url().c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 64L * 1024L);
    // An open-ended range, such as "104857600-", asks for everything from that offset to the end.
    const std::string range = std::to_string(resumeAt) + "-";
    if (resumeAt > 0) curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
    const CURLcode code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    std::fclose(file);
    fs::rename(f.Temp(), f.Save());
    if (code != CURLE_OK) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (kBytes - resumeAt)));
}

// Three iterations are fixed because each one moves up to 200 MiB. Wall time covers the work done
// on other threads.
BENCHMARK(PatchDownload)->Arg(0)->Arg(kBytes / 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(CurlEasyToDisk)->Arg(0)->Arg(kBytes / 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
