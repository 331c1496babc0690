// vgservices: the game API, content CDN, login notices and game server of a local demo, on
// loopback. It serves the JSON templates and notices of <content>/services and the patch
// archives of a CDN folder, and runs an echo game server; it prints where each listens, writes
// the ports to a file when asked, and runs until SIGINT or SIGTERM.
//
// Exit status: 0 after a signal, 2 when the command line or a port cannot be used.

#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "ContentRoutes.h"
#include "EchoGameServer.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string content = VG_DEFAULT_CONTENT_DIR;
  std::string cdn;  // default: <content>/services/cdn
  int httpPort = 0;
  int gamePort = 0;
  std::string portsFile;
  bool verbose = false;
};

void PrintHelp() {
  std::printf(
      "usage: vgservices [options]\n"
      "  --content DIR     content folder whose services/ holds version.json, pkgs.json and notices/\n"
      "                    (default: %s)\n"
      "  --cdn DIR         folder of the patch archives served below /uploads/diff/, with the\n"
      "                    release.json the version reply offers (the build makes one in\n"
      "                    build/<preset>/demo-cdn; default: <content>/services/cdn)\n"
      "  --http-port N     port of the game API, CDN and notices (default: any free port)\n"
      "  --game-port N     port of the game server (default: any free port)\n"
      "  --ports-file F    write {\"http\": N, \"game\": N} to F once both listen\n"
      "  --verbose         print one line per HTTP request\n"
      "  --help            show this text\n",
      VG_DEFAULT_CONTENT_DIR);
}

std::optional<int> ParsePort(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) return std::nullopt;
  return static_cast<int>(value);
}

// Nullopt (after a message) when the command line cannot be used.
std::optional<Options> ParseOptions(int argc, char** argv, bool& helpShown) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      helpShown = true;
      return std::nullopt;
    }
    if (arg == "--verbose") {
      options.verbose = true;
      continue;
    }
    if (arg != "--content" && arg != "--cdn" && arg != "--http-port" && arg != "--game-port" &&
        arg != "--ports-file") {
      std::fprintf(stderr, "vgservices: unknown option %s (see --help)\n", arg.c_str());
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "vgservices: %s needs a value\n", arg.c_str());
      return std::nullopt;
    }
    const std::string value = argv[++i];
    if (arg == "--content") {
      options.content = value;
    } else if (arg == "--cdn") {
      options.cdn = value;
    } else if (arg == "--ports-file") {
      options.portsFile = value;
    } else {
      const std::optional<int> port = ParsePort(value);
      if (!port) {
        std::fprintf(stderr, "vgservices: %s needs a port number from 0 to 65535, not \"%s\"\n", arg.c_str(),
                     value.c_str());
        return std::nullopt;
      }
      (arg == "--http-port" ? options.httpPort : options.gamePort) = *port;
    }
  }
  if (options.cdn.empty()) options.cdn = (fs::path(options.content) / "services" / "cdn").string();
  return options;
}

// Written through a temp file and a rename, so a reader never sees half of it.
bool WritePortsFile(const std::string& path, int httpPort, int gamePort) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "{\"http\": " << httpPort << ", \"game\": " << gamePort << "}\n";
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  bool helpShown = false;
  const std::optional<Options> options = ParseOptions(argc, argv, helpShown);
  if (!options) return helpShown ? 0 : 2;

  // Signals are taken by sigwait below, never by a handler on a server thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  std::optional<vg::services::EchoGameServer> game;
  try {
    game.emplace(options->gamePort);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vgservices: %s\n", error.what());
    return 2;
  }

  httplib::Server http;
  const int httpPort = options->httpPort == 0 ? http.bind_to_any_port("127.0.0.1")
                                              : (http.bind_to_port("127.0.0.1", options->httpPort) ? options->httpPort : -1);
  if (httpPort < 0) {
    std::fprintf(stderr, "vgservices: cannot listen on HTTP port %d\n", options->httpPort);
    return 2;
  }
  const std::string baseUrl = "http://127.0.0.1:" + std::to_string(httpPort);
  vg::services::ContentRoutes routes({fs::path(options->content) / "services", options->cdn, "127.0.0.1",
                                      game->port(), options->verbose});
  routes.Install(http, baseUrl);
  // Bound and listening already: connections queue until the thread starts accepting.
  std::thread httpThread([&http] { http.listen_after_bind(); });

  std::printf("[vgservices] game API, CDN and notices at %s\n", baseUrl.c_str());
  std::printf("[vgservices] game server at 127.0.0.1:%d\n", game->port());
  std::fflush(stdout);
  if (!options->portsFile.empty() && !WritePortsFile(options->portsFile, httpPort, game->port())) {
    std::fprintf(stderr, "vgservices: cannot write %s\n", options->portsFile.c_str());
    http.stop();
    httpThread.join();
    return 2;
  }

  int received = 0;
  sigwait(&stopSignals, &received);
  http.stop();
  httpThread.join();
  game->Stop();
  std::printf("[vgservices] stopped\n");
  return 0;
}
