// vgclient: boots the root object on the first scene of a content folder and runs the frame loop.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "engine/app/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "engine/storage/DataFolders.h"
#include "engine/threading/MainThread.h"
#include "engine/time/Clock.h"
#include "startup/ClientServices.h"
#include "DemoSdk.h"

namespace {

namespace fs = std::filesystem;
using namespace vg;

constexpr const char* kFirstScene = "Boot";

struct Options {
  std::string content = VG_DEFAULT_CONTENT_DIR;
  std::string data;
  std::optional<long long> frames;
  std::optional<double> dt;
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: vgclient [options]\n"
               "  --content DIR   content folder (default: %s)\n"
               "  --data DIR      persistent data folder (default: a per-user data folder)\n"
               "  --frames N      stop after N frames and quit cleanly\n"
               "  --dt SECONDS    fixed simulated step per frame, no sleeping\n"
               "  --help          show this text\n",
               VG_DEFAULT_CONTENT_DIR);
}

// Returns the exit code when the program should stop at once.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    std::optional<std::string> v;
    if (arg == "--content" || arg == "--data" || arg == "--frames" || arg == "--dt") {
      v = value();
      if (!v) {
        std::fprintf(stderr, "vgclient: %s needs a value\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "vgclient: unknown option '%s'\n", argv[i]);
      PrintUsage(stderr);
      return 2;
    }
    try {
      std::size_t used = 0;
      if (arg == "--content") {
        options.content = *v;
      } else if (arg == "--data") {
        options.data = *v;
      } else if (arg == "--frames") {
        long long n = std::stoll(*v, &used);
        if (used != v->size() || n < 0) throw std::invalid_argument(*v);
        options.frames = n;
      } else if (arg == "--dt") {
        double dt = std::stod(*v, &used);
        if (used != v->size() || !(dt > 0.0) || dt > 10.0) throw std::invalid_argument(*v);
        options.dt = dt;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "vgclient: invalid value '%s' for %.*s\n", v->c_str(),
                   static_cast<int>(arg.size()), arg.data());
      return 2;
    }
  }
  return std::nullopt;
}

// The content folder must hold the built-in resources and a readable first scene.
std::optional<std::string> CheckContent(const std::string& content) {
  std::error_code ec;
  if (!fs::is_directory(content, ec)) return "no such folder";
  if (!fs::is_directory(fs::path(content) / "resources", ec)) return "it has no resources folder";
  fs::path scene = fs::path(content) / "scenes" / (std::string(kFirstScene) + ".json");
  if (!fs::is_regular_file(scene, ec)) return "it has no scenes/" + std::string(kFirstScene) + ".json";
  std::FILE* file = std::fopen(scene.c_str(), "rb");
  if (file == nullptr) return "scenes/Boot.json cannot be read";
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (16u << 20)) {
    text.append(buffer, n);
  }
  std::fclose(file);
  auto document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object() || !document.contains("nodes")) {
    return "scenes/Boot.json is not a scene document";
  }
  return std::nullopt;
}

// The script system's start and end of its runtime build are bus broadcasts; show them.
void LogLuaInitMessages() {
  core::Messenger::MarkAsPermanent("ON_LUA_INIT_START");
  core::Messenger::MarkAsPermanent("ON_LUA_INIT_END");
  core::Messenger::AddListener<>("ON_LUA_INIT_START", [] { core::GLog::Info("[vgclient] ON_LUA_INIT_START"); });
  core::Messenger::AddListener<std::exception_ptr>("ON_LUA_INIT_END", [](const std::exception_ptr& failure) {
    if (!failure) {
      core::GLog::Info("[vgclient] ON_LUA_INIT_END");
      return;
    }
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      core::GLog::ErrorFormat("[vgclient] ON_LUA_INIT_END with {0}", error.what());
    } catch (...) {
      core::GLog::Error("[vgclient] ON_LUA_INIT_END with an unknown exception");
    }
  });
}

volatile std::sig_atomic_t s_Interrupted = 0;
void OnSignal(int) { s_Interrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto exitCode = ParseOptions(argc, argv, options)) return *exitCode;

  if (auto problem = CheckContent(options.content)) {
    std::fprintf(stderr, "vgclient: content folder '%s' is not usable: %s\n",
                 options.content.c_str(), problem->c_str());
    return 2;
  }

  engine::SetMainThread();
  engine::DataFolders::SetContentPath(options.content);
  if (!options.data.empty()) engine::DataFolders::SetPersistentDataPath(options.data);

  // With a fixed step the clock moves only by that step, so a run is the same every time.
  // The wall clock starts at the real time, so each run still gets its own log file.
  engine::FakeClock simulated;
  const engine::SystemClock system;
  simulated.SetUnixMicros(system.UnixMicros());
  simulated.SetLocalOffsetSeconds(system.LocalOffsetSeconds(system.UnixMicros() / 1000000));
  std::optional<engine::ScopedClock> clock;
  if (options.dt) clock.emplace(simulated);

  startup::RegisterClientServices();
  LogLuaInitMessages();
  app::DemoSdk demoSdk;  // the publisher SDK's stand-in, for the whole run
  // Until the log system configures the logger, everything the logger sees is shown.
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  engine::Runtime runtime;
  engine::SceneFile::Register(runtime.Scenes(), kFirstScene,
                              (fs::path(options.content) / "scenes" / "Boot.json").string());
  runtime.Scenes().LoadScene(kFirstScene);

  const engine::Clock& realClock = engine::CurrentClock();
  long long frame = 0;
  while (!runtime.QuitRequested() && !s_Interrupted) {
    if (options.frames && frame >= *options.frames) break;
    const double frameStart = realClock.MonotonicSeconds();
    if (options.dt) simulated.Advance(*options.dt);
    runtime.RunFrame();
    ++frame;
    if (!options.dt) {
      int fps = engine::Application::targetFrameRate();
      if (fps <= 0) fps = 60;
      const double remaining = 1.0 / fps - (realClock.MonotonicSeconds() - frameStart);
      if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    }
  }
  runtime.Shutdown();
  return 0;
}
