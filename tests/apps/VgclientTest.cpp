// The client program as a user runs it: its command line, its data folder, broken content, the
// demo's output and its log file, and signals while a script never returns.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/support/ChildProcess.h"
#include "support/FilePermissions.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

namespace vg::test {
namespace {

namespace fs = std::filesystem;

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One run of the client; stdout and stderr go to files of the test's folder.
class ClientRun : public ChildProcess {
 public:
  ClientRun(const TempDir& folder, std::vector<std::string> args) : ChildProcess(VG_CLIENT_PATH, folder, std::move(args)) {}
};

class VgclientTest : public ::testing::Test {
 protected:
  // A copy of the demo content to break.
  std::string CopyContent() {
    const std::string copy = folder.Join("content");
    fs::copy(VG_TEST_CONTENT_DIR, copy, fs::copy_options::recursive);
    return copy;
  }
  std::string Data() const { return folder.Join("data"); }

  struct Result {
    int status;
    std::string out;
    std::string err;
  };
  Result Run(std::vector<std::string> args) {
    ClientRun run(folder, std::move(args));
    const int status = run.Wait();
    return {status, run.Stdout(), run.Stderr()};
  }

  TempDir folder;
};

TEST_F(VgclientTest, BadOptionsAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{"--content", "--data", "x"}, "vgclient: --content needs a value\n"},
      {{"--frames"}, "vgclient: --frames needs a value\n"},
      {{"--dt", "0"}, "vgclient: invalid value '0' for --dt: seconds above 0 and at most 10\n"},
      {{"--dt", "10.5"}, "vgclient: invalid value '10.5' for --dt: seconds above 0 and at most 10\n"},
      {{"--dt", "fast"}, "vgclient: invalid value 'fast' for --dt: seconds above 0 and at most 10\n"},
      {{"--frames", "-3"}, "vgclient: invalid value '-3' for --frames: a whole number, 0 or more\n"},
      {{"--game-api", "ftp://a"}, "vgclient: invalid value 'ftp://a' for --game-api: comma-separated http:// or https:// base URLs\n"},
      {{"--game-api", "http://a,,http://b"},
       "vgclient: invalid value 'http://a,,http://b' for --game-api: comma-separated http:// or https:// base URLs\n"},
      {{"--game-api", "http:///x"}, "vgclient: invalid value 'http:///x' for --game-api: comma-separated http:// or https:// base URLs\n"},
      {{"--remote-content", "yes"}, "vgclient: invalid value 'yes' for --remote-content: on or off\n"},
      {{"--screen", "1080"}, "vgclient: invalid value '1080' for --screen: WIDTHxHEIGHT, each 1 to 16384\n"},
      {{"--screen", "0x2340"}, "vgclient: invalid value '0x2340' for --screen: WIDTHxHEIGHT, each 1 to 16384\n"},
      {{"--screen", "1080x99999"}, "vgclient: invalid value '1080x99999' for --screen: WIDTHxHEIGHT, each 1 to 16384\n"},
      {{"--screen", "-1x5"}, "vgclient: invalid value '-1x5' for --screen: WIDTHxHEIGHT, each 1 to 16384\n"},
  };
  for (const Case& c : cases) {
    const Result result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.line;
    EXPECT_EQ(result.err, c.line);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(VgclientTest, ADataFolderThatCannotBeWrittenIsRefusedBeforeStartUp) {
  folder.Write("a-file", "x");
  fs::create_directories(folder.Join("read-only"));
  fs::permissions(folder.Join("read-only"), fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string data;
    std::string reason;
  };
  const Case cases[] = {
      {folder.Join("a-file"), "it is not a folder"},
      {"/dev/null", "it is not a folder"},
      {"/proc/vgclient-data", "it cannot be created"},
      {folder.Join("a-file/below"), "it cannot be created"},
      {folder.Join("read-only"), "it is not writable"},
  };
  for (const Case& c : cases) {
    Result result{};
    ASSERT_EQ(test::UnderFilePermissions([&] { result = Run({"--data", c.data, "--frames", "1", "--dt", "0.1"}); }), "");
    EXPECT_EQ(result.status, 2) << c.data;
    EXPECT_EQ(result.err.rfind("vgclient: data folder '" + c.data + "' is not usable: " + c.reason, 0), 0u) << result.err;
    EXPECT_EQ(LinesOf(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.out, "") << "nothing started";
  }
}

TEST_F(VgclientTest, BrokenContentEndsStartUpWithStatusTwoAndOneLineNamingFileAndReason) {
  struct Case {
    const char* file;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"scenes/Boot.json", R"({"scene": []})", "scenes/Boot.json has no \"nodes\" array"},
      {"scenes/Boot.json", R"({"nodes": []})", "scenes/Boot.json has no nodes"},
      {"scenes/Boot.json", "{\n  \"nodes\": [\n    {\"name\": \"x\",}\n  ]\n}",
       "scenes/Boot.json is not valid JSON: line 3, column "},
      {"scenes/Boot.json",
       R"({"nodes": [{"name": "GameManager", "components": [{"type": "GameManager", "m_SettingsPath": "Settings"}, {"type": "NoSuchComponent"}]}]})",
       "scenes/Boot.json node 'GameManager' has a component of unknown type NoSuchComponent"},
      {"resources/Settings/Startups/LuaStartup.json", R"({ "type": "LuaStartup", "m_Order": )",
       "resources/Settings/Startups/LuaStartup.json is not valid JSON: line 1, column "},
      {"resources/Settings/Startups/LuaStartup.json", R"({ "type": "NoSuchStartup" })",
       "resources/Settings/Startups/LuaStartup.json has the unknown type NoSuchStartup"},
      {"scripts/main.lua", "local x = = 1", "vgclient: start-up failed: scripts/main.lua does not compile"},
      {"scripts/main.lua", "require 'lib.broken'", "vgclient: start-up failed: scripts/lib/broken.lua does not compile"},
      {"scripts/main.lua", "error('no luck')", "vgclient: start-up failed: scripts/main.lua failed on its first run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove_all(folder.Join("content"));
    const std::string content = CopyContent();
    std::ofstream(content + "/" + c.file, std::ios::binary | std::ios::trunc) << c.text;
    fs::create_directories(content + "/scripts/lib");
    std::ofstream(content + "/scripts/lib/broken.lua") << "return {";
    const Result result = Run({"--content", content, "--data", Data(), "--frames", "150", "--dt", "0.0333"});
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> errors = LinesOf(result.err);
    ASSERT_EQ(errors.size(), 1u) << result.err;
    EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find(c.text), std::string::npos) << "the content itself is not quoted";
  }
}

TEST_F(VgclientTest, ACompileErrorIsPrintedOnce) {
  const std::string content = CopyContent();
  std::ofstream(content + "/scripts/main.lua", std::ios::trunc) << "local x = = 1";
  const Result result = Run({"--content", content, "--data", Data(), "--frames", "150", "--dt", "0.0333"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(CountOf(result.out + result.err, "unexpected symbol near '='"), 1) << result.out << result.err;
}

TEST_F(VgclientTest, TheDemoRunIsShortSaysWhereItsLogFileIsAndTheFileHoldsTheQuitPhase) {
  const Result result = Run({"--data", Data(), "--frames", "180", "--dt", "0.0333"});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = LinesOf(result.out + result.err);
  // The lists' demo, the home camera's demo, the world renderers' demo and the world sprites'
  // demo say their two results each on the console ("[ListDemo] ...", "[HomeCameraDemo] ...",
  // "[WorldRenderDemo] ...", "[WorldSpritesDemo] ..."), and the cameras' demo its plane camera's
  // vertical angle, its billboards facing the main camera and where its overview's glide ended,
  // the helpers' demo two answers, the home demo its way-node graph, one route across it, the road
  // its workshop lacks, a grid A* path, one navigation-mesh path, its ocean's waves, its floating
  // buildings' heights, its height map's size and the height its bridge worker rides at (and the
  // scripts' configuration loader names the building table the height following reads), the world
  // map's demo its areas, the region map's loaded message and a region, and the island's demo its
  // first chunks and the chunks entering and leaving on its flight into the second area
  // (thirteen): room for all thirty-nine.
  EXPECT_LE(lines.size(), 79u) << result.out;
  EXPECT_EQ(CountOf(result.out, "[HelperDemo] VectorToAngles(1, 0, 0) = 90\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[HelperDemo] string ids 0 1 2, reused 1\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[CamerasDemo] vertical fov 30.0\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[CamerasDemo] 3 billboards face the main camera\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[CamerasDemo] glide stopped at the bounds\n"), 1) << result.out;
  // The instanced lines drawn and the two towers tested against the demo's own camera: the one
  // in front of it is seen, the one behind it is not.
  EXPECT_EQ(CountOf(result.out, "[WorldSpritesDemo] 1000 lines 3000 segments\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[WorldSpritesDemo] near visible true far visible false\n"), 1) << result.out;
  // The way-node graph of the home base arrives through the pooled loads, then one route runs
  // from a building through the bridge into another building.
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] way-node graph ready: 39 nodes, 3 buildings\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] route 101 -> 305: 101 102 103 105 12 13 14 31 32 33 15 16 20 21 17 18 "
                                "301 304 305\n"),
            1)
      << result.out;
  // The demo's city grid: the cells to pave from the workshop to the connected roads, and the
  // path a grid A* search on a worker finds for a unit.
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] road to connect the workshop: 10 cells\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] grid A* path: 58 cells\n"), 1) << result.out;
  // The home scene's navigation mesh bakes, and a path runs around its wall into the water.
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] navigation path: 4 corners (complete)\n"), 1) << result.out;
  // The home camera glides to its target, then jumps its zoom.
  EXPECT_EQ(CountOf(result.out, "[HomeCameraDemo] arrived within 0.1\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[HomeCameraDemo] zoom 50\n"), 1) << result.out;
  EXPECT_LT(result.out.find("[HomeCameraDemo] arrived"), result.out.find("[HomeCameraDemo] zoom 50")) << result.out;
  // The home scene's ocean builds its waves from the default settings; its buildings then float.
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] ocean: 6 sea waves, 4 building waves (seed 3334)\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] floating buildings ride the waves: y from -1."), 1) << result.out;
  EXPECT_LT(result.out.find("[HomeDemo] ocean:"), result.out.find("[HomeDemo] floating")) << result.out;
  // The ground's height map arrives through the pooled loads; a worker follows the floating bridge.
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] height map ready: 64 x 64\n"), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[HomeDemo] a worker on the bridge rides at y = "), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "[LoopManager]"), 1) << "a summary every two seconds of game time";
  const std::string prefix = "[vgclient] log file: " + Data() + "/Log/";
  const std::size_t at = result.out.find(prefix);
  ASSERT_NE(at, std::string::npos) << result.out;
  const std::string logPath = result.out.substr(at + 21, result.out.find('\n', at) - at - 21);
  const std::string log = ReadText(logPath);
  EXPECT_NE(log.find("[Event.dispatch] ON_EXIT_GAME()"), std::string::npos) << log;
  EXPECT_NE(log.find("[MemoryMonitor] 成功写入内存日志"), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "NetAnalyzer.Instance is null"), 0);
  // The first-load procedure ran and the login screen took one loading step.
  EXPECT_NE(log.find("[SimpleLoadProcedure] language en, login music on, text settings loaded"), std::string::npos);
  EXPECT_EQ(CountOf(result.out, "[GameLoginPanel] Instance finished!"), 1);
  EXPECT_NE(log.find("[LoginScreenDemo] bar at 0.70: step done"), std::string::npos);
}

// The world map's demo: its scene loads, Init looks at tile (100, 100) of the 200 x 200 map (its
// areas and centre said once), then the region byte map's bytes arrive and the tile's region is
// asked again; in this order.
TEST_F(VgclientTest, TheWorldMapDemoSaysItsAreasThenItsRegionInOrder) {
  const Result result = Run({"--data", Data(), "--frames", "180", "--dt", "0.0333"});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> expected = {
      "[WorldMapDemo] init 100 100: 9 areas, centre 5005\n",
      "[Event.dispatch] MAP_REGION_DATA_LOADED()\n",
      "[WorldMapDemo] region of 100 100: 11\n",
  };
  std::size_t from = 0;
  for (const std::string& line : expected) {
    EXPECT_EQ(CountOf(result.out, line), 1) << line << result.out;
    const std::size_t at = result.out.find(line, from);
    ASSERT_NE(at, std::string::npos) << "out of order: " << line << result.out;
    from = at + line.size();
  }
  EXPECT_EQ(CountOf(result.out + result.err, "[SceneFile]"), 0) << "the map scene's references all resolve";
}

// The demo's windows on the UI root: the orders of the first re-sort, then an opaque panel that
// stops the main camera drawing on a tall (full-screen-ratio) screen (said on the console) but
// not on a wide one (said at debug level, in the log file only). The lists' demo beside them says
// its grid's heights and where its scrolled fixed-size list ended on either screen.
TEST_F(VgclientTest, TheWindowDemoSortsItsPanelsAndAnOpaquePanelSwitchesTheCameraOnATallScreen) {
  struct Case {
    const char* screen;
    bool stopped;
  };
  for (const Case& c : {Case{"1080x2340", true}, Case{"2340x1080", false}}) {
    SCOPED_TRACE(c.screen);
    std::filesystem::remove_all(Data());
    const Result result = Run({"--data", Data(), "--frames", "180", "--dt", "0.0333", "--screen", c.screen});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(CountOf(result.out, "[UiDemo] orders 102 104 208"), 1) << result.out;
    // The lists' demo: the grid list's height before and after its detail row opens, and the
    // fixed-size list after its 60-row scroll (rows 60 to 64 shown, six items ever made).
    EXPECT_EQ(CountOf(result.out, "[ListDemo] grid height 540, with detail 750\n"), 1) << result.out;
    EXPECT_EQ(CountOf(result.out, "[ListDemo] first 60 last 64 created 6\n"), 1) << result.out;
    // The world renderers' demo: its ring at half fill (a centre and 21 rim points, 20 steps) and
    // its ribbon of 250 units cut at 100 per vertex (four cross sections, three segments).
    EXPECT_EQ(CountOf(result.out, "[WorldRenderDemo] ring 22 vertices 20 triangles\n"), 1) << result.out;
    EXPECT_EQ(CountOf(result.out, "[WorldRenderDemo] ribbon 8 vertices 6 triangles\n"), 1) << result.out;
    EXPECT_EQ(CountOf(result.out, "[UiDemo] main camera culling mask 0\n"), c.stopped ? 1 : 0) << result.out;
    const std::string prefix = "[vgclient] log file: ";
    const std::size_t at = result.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << result.out;
    const std::string log = ReadText(result.out.substr(at + prefix.size(), result.out.find('\n', at) - at - prefix.size()));
    EXPECT_EQ(CountOf(log, "[UiDemo] main camera culling mask -1"), c.stopped ? 0 : 1) << log;
  }
}

// The demo's gestures replayed by frame, with a bad line among them: the line is logged with its
// number and skipped, the others reach the input demo (a tap through to the world view, a pinch,
// an item dragged out of a list onto a slot) and the demo is idle 3 s after the last press; the
// world map's demo then plays its gestures.
TEST_F(VgclientTest, AnInputReplayLogsItsBadLineAndPlaysTheRest) {
  std::string gestures = ReadText(std::string(VG_TEST_CONTENT_DIR) + "/input/gestures.txt");
  const std::size_t lines = LinesOf(gestures).size();
  gestures += "215 touch 0 wiggle\n";
  const std::string file = folder.Join("gestures.txt");
  {
    std::ofstream out(file);
    out << gestures;
  }
  const Result result = Run({"--data", Data(), "--frames", "390", "--dt", "0.0333", "--input", file});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(CountOf(result.out, "[vgclient] " + file + " line " + std::to_string(lines + 1) + ": "), 1) << result.out;
  EXPECT_EQ(CountOf(result.out, "; skipped"), 1);
  for (const char* line : {"[InputDemo] click fell through to WorldView\n", "[InputDemo] pinch begin\n",
                           "[InputDemo] pinch end\n", "[InputDemo] dropped on Slot2\n", "[InputDemo] idle\n"}) {
    EXPECT_EQ(CountOf(result.out, line), 1) << line << result.out;
  }
  // The idle timer runs from the last press (the drag's): it ends after every gesture.
  EXPECT_LT(result.out.find("[InputDemo] dropped on Slot2"), result.out.find("[InputDemo] idle")) << result.out;
  // Then the world map plays its own through the client's input feed: a drag, a tap on its two
  // markers of uid 42, a tap on the third segment of its route line (uid 7), a pinch.
  std::size_t at = result.out.find("[InputDemo] idle");
  for (const char* line : {"[WorldMapDemo] init 100 100: 9 areas, centre 5005\n", "[WorldMapDemo] region of 100 100: 11\n",
                           "[Event.dispatch] MAP_BEGIN_DRAG()\n", "[Event.dispatch] MAP_END_DRAG()\n",
                           "[WorldMapDemo] click: line -1, markers 42\n", "[WorldMapDemo] click: line 7, markers \n",
                           "[Event.dispatch] MAP_BEGIN_ZOOM()\n"}) {
    EXPECT_EQ(CountOf(result.out, line), 1) << line << result.out;
  }
  for (const char* line : {"[Event.dispatch] MAP_BEGIN_DRAG()", "[Event.dispatch] MAP_END_DRAG()",
                           "[WorldMapDemo] click: line -1, markers 42", "[WorldMapDemo] click: line 7",
                           "[Event.dispatch] MAP_BEGIN_ZOOM()"}) {
    const std::size_t next = result.out.find(line, at);
    EXPECT_NE(next, std::string::npos) << line << " after the last one" << result.out;
    at = next;
  }

  // The island's demo: the centre grid at (59, 0, 59), then its flight from area 1 into area 2,
  // each update's enters before its exits.
  at = result.out.find("[IslandDemo] chunk enter 1 28\n");
  for (const char* line : {"[IslandDemo] chunk enter 1 35\n", "[IslandDemo] active chunks: 128,129,134,135\n",
                           "[IslandDemo] chunk exit 1 28\n", "[IslandDemo] chunk exit 1 35\n",
                           "[IslandDemo] chunk enter 2 24\n", "[IslandDemo] chunk enter 2 31\n"}) {
    EXPECT_EQ(CountOf(result.out, line), 1) << line << result.out;
    const std::size_t next = result.out.find(line, at);
    EXPECT_NE(next, std::string::npos) << line << " after the last one" << result.out;
    at = next;
  }
  EXPECT_EQ(CountOf(result.out, "[IslandDemo] chunk enter"), 8) << result.out;
  EXPECT_EQ(CountOf(result.out, "[IslandDemo] chunk exit"), 4) << result.out;

  const Result missing = Run({"--data", Data(), "--frames", "1", "--input", folder.Join("none.txt")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("vgclient: input file '" + folder.Join("none.txt") + "' cannot be read: ", 0), 0u)
      << missing.err;
}

// A headless run has nobody to answer a dialog, and a frame count may end it before start-up is
// through: the run says so in one line and exits 3, and the log names the dialog it waited on.
TEST_F(VgclientTest, AFrameLimitThatEndsAnUnfinishedStartUpExitsThreeAndSaysSo) {
  RefusingPort refusing;  // the only game-API host: the version check shows the network dialog
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool dialog;
  };
  const Case cases[] = {
      {"still on its way", {"--frames", "20"}, 3, false},
      {"waiting for an answer", {"--frames", "240", "--game-api", refusing.Url(""), "--remote-content", "on"}, 3, true},
      {"finished", {"--frames", "180"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Data());
    std::vector<std::string> args = {"--data", Data(), "--dt", "0.0333"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = Run(args);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    if (c.status == 3) {
      EXPECT_EQ(result.err, "vgclient: start-up did not finish within " + c.args[1] +
                                " frames (see the log for a dialog waiting for an answer)\n");
    } else {
      EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(CountOf(result.out, "[DialoUtil] waiting for an answer: "), c.dialog ? 1 : 0) << result.out;
    // The log file has the run's end too.
    const std::string prefix = "[vgclient] log file: ";
    const std::size_t at = result.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << result.out;
    const std::string log = ReadText(result.out.substr(at + prefix.size(), result.out.find('\n', at) - at - prefix.size()));
    EXPECT_EQ(CountOf(log, "[vgclient] start-up did not finish within"), c.status == 3 ? 1 : 0) << log;
    EXPECT_EQ(CountOf(log, "[DialoUtil] waiting for an answer: "), c.dialog ? 1 : 0);
  }
}

// The milestone line of the version check names the installed resources beside the reply's: a
// game API that offers 1.0.0.1 with no patch to fetch leaves the shipped 1.0.0.0 installed.
TEST_F(VgclientTest, TheVersionCheckLineNamesTheInstalledVersionBesideTheOffered) {
  LoopbackHttpServer api;
  api.server().Get("/api/update_v2/index", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(R"({"code":1,"msg":"ok","time":1767225600,"data":{"app_ver":")") +
                             VG_APP_VERSION_TEXT + R"(","res_ver":"1.0.0.1","app_update_type":0,"server_url":"127.0.0.1",)" +
                             R"("server_port":1,"server_code":1,"zip_url":[")" + api.Url("") + R"("],"zips":{}}})",
                         "application/json");
  });
  api.Start();
  const Result result =
      Run({"--data", Data(), "--frames", "150", "--dt", "0.0333", "--game-api", api.Url(""), "--remote-content", "on"});
  EXPECT_EQ(CountOf(result.out, "[vgclient] ON_VERSION_CHECK_END result true, update type 0, res_ver 1.0.0.1, installed 1.0.0.0\n"), 1)
      << result.out << result.err;
}

// The demo scripts count the launches in an option of the player's settings: the first run
// writes "optionSettings.json" to the data folder and the next run reads it back.
TEST_F(VgclientTest, TheSettingsFileWrittenByOneRunIsReadByTheNext) {
  const std::string settings = Data() + "/optionSettings.json";
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE(launch);
    const Result result = Run({"--data", Data(), "--frames", "150", "--dt", "0.0333"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("[SettingsDemo] launch " + std::to_string(launch) + ","), std::string::npos)
        << result.out;
    EXPECT_EQ(ReadText(settings), "{\n  \"6\": " + std::to_string(launch) + "\n}");
  }
}

TEST_F(VgclientTest, ASignalEndsAScriptThatNeverReturnsAndTheClientQuitsCleanly) {
  struct Case {
    const char* main;
    int signal;
    int status;
    const char* line;
    bool scriptsQuit;  // the script system took part in the quit phase
  };
  const Case cases[] = {
      {"Event = require 'Event' GLog.Info('[test] spinning') while true do end", SIGTERM, 2,
       "vgclient: start-up failed: scripts/main.lua was interrupted\n", false},
      {"Event = require 'Event' LoopManager = { update = function() GLog.Info('[test] spinning') while true do end end }",
       SIGINT, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    fs::remove_all(folder.Join("content"));
    fs::remove_all(Data());
    const std::string content = CopyContent();
    std::ofstream(content + "/scripts/main.lua", std::ios::trunc) << c.main;
    ClientRun run(folder, {"--content", content, "--data", Data(), "--dt", "0.0333"});
    ASSERT_TRUE(run.WaitForOutput([](const std::string& out) { return out.find("[test] spinning") != std::string::npos; }));
    run.Signal(c.signal);
    EXPECT_EQ(run.Wait(), c.status);
    EXPECT_EQ(run.Stderr(), c.line);
    EXPECT_NE(run.Stdout().find("the script was interrupted: the client is quitting"), std::string::npos);
    EXPECT_NE(run.Stdout().find("[vgclient] interrupted: quitting"), std::string::npos) << run.Stdout();
    EXPECT_EQ(run.Stdout().find("[Event.dispatch] ON_EXIT_GAME()") != std::string::npos, c.scriptsQuit) << run.Stdout();
    EXPECT_NE(run.Stdout().find("[GameManager] Start"), std::string::npos);
  }
}

}  // namespace
}  // namespace vg::test
