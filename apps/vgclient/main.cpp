// vgclient: boots the root object on the first scene of a content folder and runs the frame loop.
//
// Exit status: 0 after a clean quit (the frame count reached, the application quitting, SIGINT or
// SIGTERM), 2 when the command line, the data folder or the content cannot be used or start-up
// fails; each such failure prints one line naming the file or option and the reason. 3 when the
// frame count ends a run whose start-up never finished (it was still on its way, or waiting for
// a player's answer to a dialog, which the log names), with one line saying so.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "DemoInputFeed.h"
#include "DemoSdk.h"
#include "core/config/BuiltinConfig.h"
#include "core/log/GLog.h"
#include "core/log/LogSystem.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "core/startup/SystemSettings.h"
#include "engine/app/Interrupt.h"
#include "engine/app/Screen.h"
#include "engine/input/InputScript.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/object/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneFile.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/JsonText.h"
#include "engine/threading/MainThread.h"
#include "engine/time/Clock.h"
#include "home/HomeServices.h"
#include "net/sdk/NetAnalyzer.h"
#include "sdk/domains/DomainsMgr.h"
#include "startup/ClientServices.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionRecords.h"
#include "worldmap/WorldMapServices.h"

namespace {

namespace fs = std::filesystem;
using namespace vg;

constexpr const char* kFirstScene = "Boot";
constexpr double kMaxStep = 10.0;

struct Options {
  std::string content = VG_DEFAULT_CONTENT_DIR;
  std::string data;
  std::optional<long long> frames;
  std::optional<double> dt;
  std::optional<std::vector<std::string>> gameApi;  // replaces the build's game-API hosts
  std::optional<bool> remoteContent;                // replaces the build's remote-content flag
  std::optional<std::pair<int, int>> screen;         // the screen size the platform reports
  std::string input;                                 // scripted input replayed by frame
};

constexpr int kMaxScreenSide = 16384;

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: vgclient [options]\n"
               "  --content DIR   content folder (default: %s)\n"
               "  --data DIR      persistent data folder (default: a per-user data folder)\n"
               "  --frames N      stop after N frames and quit cleanly (status 3 if start-up has not\n"
               "                  finished by then)\n"
               "  --dt SECONDS    fixed simulated step per frame (above 0, at most 10), no sleeping\n"
               "  --game-api URLS game-API base URLs, comma-separated, tried in order (replaces the\n"
               "                  build configuration's m_UpdateUrls; every service's hosts, the\n"
               "                  CDN's included, are then used as listed, not composed from the\n"
               "                  channel's root domains)\n"
               "  --remote-content on|off\n"
               "                  whether start-up asks the game API for versions and hot fixes\n"
               "                  (replaces the system settings' m_UseRemoteAsset; the demo's is off)\n"
               "  --screen WxH    the screen size in pixels the platform reports (each side 1 to %d)\n"
               "  --input FILE    replays the touches, buttons and keys of FILE by frame (see the\n"
               "                  README; a bad line is logged with its number and skipped)\n"
               "  --help          show this text\n",
               VG_DEFAULT_CONTENT_DIR, kMaxScreenSide);
}

// "1080x2340" -> (1080, 2340); nullopt for anything else or a side out of range.
std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string::npos || cross == 0 || cross + 1 >= text.size() || text.size() > 11) return std::nullopt;
  auto side = [](const std::string& part) -> std::optional<int> {
    if (part.empty() || part.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxScreenSide) return std::nullopt;
    return value;
  };
  const std::optional<int> width = side(text.substr(0, cross));
  const std::optional<int> height = side(text.substr(cross + 1));
  if (!width || !height) return std::nullopt;
  return std::make_pair(*width, *height);
}

// "http://a:1,https://b" -> both; nullopt when a part is empty, has no http(s) scheme and host,
// or holds a blank or control character.
std::optional<std::vector<std::string>> ParseBaseUrls(const std::string& text) {
  std::vector<std::string> urls;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    std::string url = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (scheme == 0 || url.size() == scheme || url[scheme] == '/') return std::nullopt;
    for (char c : url) {
      if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
    }
    while (url.size() > scheme + 1 && url.back() == '/') url.pop_back();
    urls.push_back(std::move(url));
    if (comma == std::string::npos) return urls;
    start = comma + 1;
  }
}

// Returns the exit code when the program should stop at once.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (arg != "--content" && arg != "--data" && arg != "--frames" && arg != "--dt" && arg != "--game-api" &&
        arg != "--remote-content" && arg != "--screen" && arg != "--input") {
      std::fprintf(stderr, "vgclient: unknown option '%s'\n", argv[i]);
      PrintUsage(stderr);
      return 2;
    }
    // The next word is this option's value unless it is an option itself.
    if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
      std::fprintf(stderr, "vgclient: %s needs a value\n", argv[i]);
      return 2;
    }
    const std::string value = argv[++i];
    std::size_t used = 0;
    if (arg == "--content") {
      options.content = value;
    } else if (arg == "--data") {
      options.data = value;
    } else if (arg == "--input") {
      options.input = value;
    } else if (arg == "--game-api") {
      std::optional<std::vector<std::string>> urls = ParseBaseUrls(value);
      if (!urls) {
        std::fprintf(stderr,
                     "vgclient: invalid value '%s' for --game-api: comma-separated http:// or https:// base URLs\n",
                     value.c_str());
        return 2;
      }
      options.gameApi = std::move(urls);
    } else if (arg == "--screen") {
      options.screen = ParseScreenSize(value);
      if (!options.screen) {
        std::fprintf(stderr, "vgclient: invalid value '%s' for --screen: WIDTHxHEIGHT, each 1 to %d\n", value.c_str(),
                     kMaxScreenSide);
        return 2;
      }
    } else if (arg == "--remote-content") {
      if (value != "on" && value != "off") {
        std::fprintf(stderr, "vgclient: invalid value '%s' for --remote-content: on or off\n", value.c_str());
        return 2;
      }
      options.remoteContent = value == "on";
    } else if (arg == "--frames") {
      long long frames = -1;
      try {
        frames = std::stoll(value, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != value.size() || frames < 0) {
        std::fprintf(stderr, "vgclient: invalid value '%s' for --frames: a whole number, 0 or more\n",
                     value.c_str());
        return 2;
      }
      options.frames = frames;
    } else {
      double dt = 0.0;
      try {
        dt = std::stod(value, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != value.size() || !(dt > 0.0) || dt > kMaxStep) {
        std::fprintf(stderr,
                     "vgclient: invalid value '%s' for --dt: seconds above 0 and at most %g\n",
                     value.c_str(), kMaxStep);
        return 2;
      }
      options.dt = dt;
    }
  }
  return std::nullopt;
}

// The persistent data folder must be a folder this program can write: the log file, save files
// and stored settings go there, and a run without them would lose them silently.
std::optional<std::string> CheckDataFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return "it is not a folder";
  fs::create_directories(folder, ec);
  if (ec) return "it cannot be created: " + ec.message();
  const fs::path probe = folder / (".vgclient-write-check-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::string("it is not writable: ") + std::strerror(errno);
  const bool written = ::write(fd, "x", 1) == 1;
  const int writeError = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  if (!written) return std::string("it is not writable: ") + std::strerror(writeError);
  return std::nullopt;
}

// A file's name relative to the content folder, for messages.
std::string NameIn(const fs::path& content, const fs::path& file) {
  std::error_code ec;
  fs::path relative = fs::relative(file, content, ec);
  return ec || relative.empty() ? file.string() : relative.string();
}

// Reads and parses one JSON file of the content folder; the problem names the file (relative to
// the content folder) and the reason.
std::optional<nlohmann::json> ReadContentJson(const fs::path& content, const fs::path& file,
                                              std::size_t maxBytes, std::string& problem) {
  const std::string name = NameIn(content, file);
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(file.string(), maxBytes);
  if (read.status != engine::ReadFileStatus::Ok) {
    problem = name + " cannot be read: " + read.error;
    return std::nullopt;
  }
  std::string error;
  std::optional<nlohmann::json> document = engine::ParseJsonText(read.content, error);
  if (!document) problem = name + " is not valid JSON: " + error;
  return document;
}

// The settings folder the first scene's root object reads its start-up assets from.
std::string SettingsPathOf(const nlohmann::json& scene) {
  for (const auto& node : scene["nodes"]) {
    auto components = node.find("components");
    if (components == node.end() || !components->is_array()) continue;
    for (const auto& component : *components) {
      auto path = component.find("m_SettingsPath");
      if (component.value("type", "") == "GameManager" && path != component.end() && path->is_string()) {
        return path->get<std::string>();
      }
    }
  }
  return {};
}

// The content folder must hold the built-in resources, a first scene that builds as a whole and
// start-up assets that can all be created: a run on half of them would look like it worked.
std::optional<std::string> CheckContent(const std::string& contentText) {
  const fs::path content(contentText);
  std::error_code ec;
  if (!fs::is_directory(content, ec)) return "no such folder";
  if (!fs::is_directory(content / "resources", ec)) return "it has no resources folder";
  const fs::path scenePath = content / "scenes" / (std::string(kFirstScene) + ".json");
  if (!fs::is_regular_file(scenePath, ec)) return "it has no scenes/" + std::string(kFirstScene) + ".json";
  std::string problem;
  std::optional<nlohmann::json> scene = ReadContentJson(content, scenePath, engine::SceneFile::kMaxBytes, problem);
  if (!scene) return problem;
  if (std::string fault = engine::SceneFile::FindFault(*scene); !fault.empty()) {
    return "scenes/" + std::string(kFirstScene) + ".json " + fault;
  }

  const fs::path settings = content / "resources" / SettingsPathOf(*scene);
  if (!fs::is_directory(settings, ec)) return NameIn(content, settings) + " is not a folder";
  for (fs::recursive_directory_iterator it(settings, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::optional<nlohmann::json> asset =
        ReadContentJson(content, it->path(), engine::Resources::kMaxAssetBytes, problem);
    if (!asset) return problem;
    const std::string name = NameIn(content, it->path());
    auto type = asset->is_object() ? asset->find("type") : asset->end();
    if (!asset->is_object() || type == asset->end() || !type->is_string()) {
      return name + " names no \"type\"";
    }
    if (engine::TypeRegistry::Instance().Find(type->get<std::string>()) == nullptr) {
      return name + " has the unknown type " + type->get<std::string>();
    }
  }
  if (ec) return NameIn(content, settings) + " cannot be listed: " + ec.message();
  return std::nullopt;
}

// What the scripts' failed start-up names: the module's file and whether it did not compile, or
// failed (or was interrupted) on its first run. The message itself is already on the log.
std::string DescribeScriptFailure(const std::string& message) {
  auto fileOf = [](std::string module) {
    for (char& c : module) {
      if (c == '.') c = '/';
    }
    return "scripts/" + module + ".lua";
  };
  const std::string loading = "error loading module '";
  if (std::size_t at = message.find(loading); at != std::string::npos) {
    const std::size_t begin = at + loading.size();
    const std::size_t end = message.find('\'', begin);
    if (end != std::string::npos) return fileOf(message.substr(begin, end - begin)) + " does not compile";
  }
  if (message.find("the script was interrupted") != std::string::npos) return "scripts/main.lua was interrupted";
  // "<module>:<line>: <text>" names the module whose code failed.
  std::string module = "main";
  const std::size_t colon = message.find(':');
  if (colon != std::string::npos && colon > 0 && message.find_first_of(" \n\t[") > colon) {
    module = message.substr(0, colon);
  }
  return fileOf(module) + " failed on its first run";
}

std::optional<std::string> s_StartupFailure;

// The end of the script system's runtime build is a bus broadcast; show it, and keep a failed
// build as the run's start-up failure (its message is logged where it happened).
void WatchLuaInit() {
  core::Messenger::MarkAsPermanent("ON_LUA_INIT_END");
  core::Messenger::AddListener<std::exception_ptr>("ON_LUA_INIT_END", [](const std::exception_ptr& failure) {
    if (!failure) {
      core::GLog::Info("[vgclient] ON_LUA_INIT_END");
      return;
    }
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      s_StartupFailure = DescribeScriptFailure(error.what());
    } catch (...) {
      s_StartupFailure = "the scripts failed with an unknown exception";
    }
  });
}

// The start-up road's milestones that no other console line shows: each patch archive started
// and installed (downloaded, verified, unpacked, its packages' manifests updated), the end of the
// version check and the end of the preload, right before the scripts start.
void WatchRoad() {
  core::Messenger::AddListener<std::string, std::string>(
      "ON_DOWNLOAD_ZIP", [](const std::string& step, const std::string& patch) {
        core::GLog::Info("[vgclient] ON_DOWNLOAD_ZIP " + step + " " + patch);
      });
  core::Messenger::AddListener<bool, std::int32_t, startup::VersionInfo>(
      "ON_VERSION_CHECK_END", [](bool result, std::int32_t updateType, const startup::VersionInfo& reply) {
        // The reply's version is what the server offers; the installed one may differ (nothing
        // was installed, or an install failed).
        core::GLog::Info(std::string("[vgclient] ON_VERSION_CHECK_END result ") + (result ? "true" : "false") +
                         ", update type " + std::to_string(updateType) + ", res_ver " + reply.res_ver +
                         ", installed " + startup::VersionInfoMgr::ResVersion());
      });
  core::Messenger::AddListener<>("ON_PRELOAD_END", [] { core::GLog::Info("[vgclient] ON_PRELOAD_END"); });
}

// Says once where this run's log file is, as soon as the log system has named it.
void ReportLogFile(bool& reported) {
  if (reported) return;
  core::GameManager* root = core::GameManager::Instance();
  if (root == nullptr) return;
  for (const engine::Ref<core::SystemBase>& system : root->Systems()) {
    auto* log = dynamic_cast<core::LogSystem*>(system.Get());
    if (log == nullptr || log->currentLogPath().empty()) continue;
    reported = true;
    if (log->HasLogThread()) {
      core::GLog::Info("[vgclient] log file: " + log->currentLogPath());
    } else {
      core::GLog::Warning("[vgclient] this run writes no log file (see the storage warning above)");
    }
    return;
  }
}

void OnSignal(int) { engine::RaiseInterrupt(); }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto exitCode = ParseOptions(argc, argv, options)) return *exitCode;

  engine::SetMainThread();
  std::error_code ec;
  engine::DataFolders::SetContentPath(fs::absolute(options.content, ec).string());
  if (!options.data.empty()) engine::DataFolders::SetPersistentDataPath(fs::absolute(options.data, ec).string());
  const std::string dataFolder = engine::DataFolders::PersistentDataPath();
  if (auto problem = CheckDataFolder(dataFolder)) {
    std::fprintf(stderr, "vgclient: data folder '%s' is not usable: %s\n", dataFolder.c_str(),
                 problem->c_str());
    return 2;
  }

  startup::RegisterClientServices();
  worldmap::RegisterWorldMapServices();
  app::BindDemoInputFeed();  // demo only: scripts may play touches
  home::RegisterHomeServices();
  if (options.gameApi) {
    core::BuiltinConfig::OverrideUpdateUrls(*options.gameApi);
    // The hosts (and the CDN bases the version reply names) are used as given.
    sdk::DomainsMgr::UseListedUrls(true);
  }
  if (options.remoteContent) core::SystemSettings::OverrideUseRemoteAsset(*options.remoteContent);
  if (auto problem = CheckContent(options.content)) {
    std::fprintf(stderr, "vgclient: content folder '%s' is not usable: %s\n",
                 options.content.c_str(), problem->c_str());
    return 2;
  }

  std::optional<engine::InputScript> input;
  if (!options.input.empty()) {
    engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(options.input, engine::InputScript::kMaxBytes);
    if (read.status != engine::ReadFileStatus::Ok) {
      std::fprintf(stderr, "vgclient: input file '%s' cannot be read: %s\n", options.input.c_str(), read.error.c_str());
      return 2;
    }
    input = engine::InputScript::Parse(read.content);
  }

  // With a fixed step the game's clock moves only by that step, so a run is the same every time;
  // network time-outs still count real seconds.
  engine::FixedStepClock simulated;
  std::optional<engine::ScopedClock> clock;
  if (options.dt) clock.emplace(simulated);

  WatchLuaInit();
  WatchRoad();
  // The analytics system's network analyzer takes the game-server round trips.
  net::NetAnalyzer netAnalyzer;
  app::DemoSdk demoSdk;  // the publisher SDK's stand-in, for the whole run
  // Until the log system configures the logger, everything the logger sees is shown.
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  engine::Runtime runtime;
  if (options.screen) engine::Screen::SetResolution(options.screen->first, options.screen->second);
  engine::SceneFile::Register(runtime.Scenes(), kFirstScene,
                              (fs::path(options.content) / "scenes" / "Boot.json").string());
  runtime.Scenes().LoadScene(kFirstScene);
  if (input) {
    for (const engine::InputScript::Problem& problem : input->problems()) {
      core::GLog::Warning("[vgclient] " + options.input + " line " + std::to_string(problem.line) + ": " +
                          problem.reason + "; skipped");
    }
    core::GLog::Info("[vgclient] replaying " + std::to_string(input->events().size()) + " input events from " +
                     options.input);
  }

  const engine::Clock& realClock = engine::CurrentClock();
  long long frame = 0;
  bool logFileReported = false;
  bool frameLimitReached = false;
  while (!runtime.QuitRequested() && !engine::InterruptRaised() && !s_StartupFailure) {
    if (options.frames && frame >= *options.frames) {
      frameLimitReached = true;
      break;
    }
    const double frameStart = realClock.MonotonicSeconds();
    if (options.dt) simulated.Advance(*options.dt);
    if (input) input->Feed(frame);
    runtime.RunFrame();
    ++frame;
    ReportLogFile(logFileReported);
    if (!options.dt) {
      int fps = engine::Application::targetFrameRate();
      if (fps <= 0) fps = 60;
      const double remaining = 1.0 / fps - (realClock.MonotonicSeconds() - frameStart);
      if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    }
  }
  const core::GameManager* root = core::GameManager::Instance();
  const bool startupFinished = root != nullptr && root->IsGameReady();
  const std::string unfinished = "vgclient: start-up did not finish within " + std::to_string(frame) +
                                 " frames (see the log for a dialog waiting for an answer)";
  // The console's line comes after the runtime (and its log file) has ended; the file gets it now.
  if (frameLimitReached && !startupFinished) core::GLog::Debug("[vgclient] " + unfinished.substr(10));
  if (engine::InterruptRaised()) core::GLog::Info("[vgclient] interrupted: quitting");
  // An interrupt that no script took ends nothing in the quit phase; a later one still does.
  engine::TakeInterrupt();
  runtime.Shutdown();
  if (s_StartupFailure) {
    std::fprintf(stderr, "vgclient: start-up failed: %s\n", s_StartupFailure->c_str());
    return 2;
  }
  if (frameLimitReached && !startupFinished) {
    std::fprintf(stderr, "%s\n", unfinished.c_str());
    return 3;
  }
  return 0;
}
