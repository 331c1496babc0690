// The local services program as the demo run starts it: its ports file, the templated game-API
// answers, notices, patch archives with ranges, refused paths, the echo game server and its stop.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <optional>

#include "apps/support/ChildProcess.h"
#include "net/frame/BigEndianConverter.h"
#include "support/TempDir.h"

namespace vg::test {
namespace {

namespace fs = std::filesystem;
using net::BigEndianConverter;

// Returns a connected descriptor that the caller must close, or -1 when no connection was made.
int ConnectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  // A receive that gets nothing for 5 seconds returns -1, so a silent server makes a test fail and
  // not hang.
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The status defaults to 0, which no HTTP reply uses; body holds the bytes after the blank line,
// unchanged.
struct Answer {
  int status = 0;
  std::string body;
};
// A plain HTTP/1.1 GET over a socket (the prebuilt HTTP library's client is not used in tests:
// its layout depends on defines the library was built with). Nullopt when no answer came.
std::optional<Answer> HttpGet(int port, const std::string& path, const std::string& extraHeader = "") {
  const int fd = ConnectTo(port);
  if (fd < 0) return std::nullopt;
  // An extra header must bring its own line end, as in "Range: bytes=3000-\r\n", because the final
  // "\r\n" is the blank line that ends the request. "Connection: close" asks the server to hang up
  // after the reply, which is what ends the read loop below.
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                              extraHeader + "\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char chunk[4096];
  // Stops at 0, when the server closed, or at -1, on an error or the timeout. What arrived until
  // then is still judged below.
  for (ssize_t read; (read = ::recv(fd, chunk, sizeof(chunk), 0)) > 0;) reply.append(chunk, static_cast<std::size_t>(read));
  ::close(fd);
  const std::size_t headerEnd = reply.find("\r\n\r\n");
  if (reply.rfind("HTTP/1.1 ", 0) != 0 || headerEnd == std::string::npos) return std::nullopt;
  // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 206 ..." gives 206 from positions 9 to 11. The
  // 4 skips the "\r\n\r\n" that separates headers and body.
  return Answer{std::stoi(reply.substr(9, 3)), reply.substr(headerEnd + 4)};
}

// The services on free ports with the given CDN folder; the ports file goes to `folder`.
struct Services {
  Services(const TempDir& folder, const std::string& cdn, const std::string& tag = "")
      : portsFile(folder.Join(tag + "ports.json")),
        process(VG_SERVICES_PATH, folder,
                {"--content", VG_TEST_CONTENT_DIR, "--cdn", cdn, "--ports-file", portsFile}, tag) {
    // The condition ignores the program's output and looks only for the ports file. If it never
    // appears, both ports stay 0, so users of this struct check httpPort before they send
    // anything.
    if (!process.WaitForOutput([&](const std::string&) { return fs::exists(portsFile); })) return;
    const auto ports = nlohmann::json::parse(ReadText(portsFile));
    httpPort = ports.at("http").get<int>();
    gamePort = ports.at("game").get<int>();
  }
  // Must stay declared before process: members are initialised in declaration order, and the
  // child's arguments use this path.
  std::string portsFile;
  ChildProcess process;
  int httpPort = 0;
  int gamePort = 0;
};

class VgservicesTest : public ::testing::Test {
 protected:
  // The CDN files are written before the services start, so they are in place for the first
  // request.
  void SetUp() override {
    fs::create_directories(folder.Join("cdn/1/android/1.0.0.1/firstpkg"));
    std::ofstream(folder.Join("cdn/1/android/1.0.0.1/firstpkg/firstpkg.zip"), std::ios::binary) << archive;
    std::ofstream(folder.Join("cdn/.hidden"), std::ios::binary) << "no";
    // Lies one level above the CDN root. A reply containing "outside" would prove that a path had
    // left the root.
    std::ofstream(folder.Join("secret.txt"), std::ios::binary) << "outside";
    services.emplace(folder, folder.Join("cdn"));
    ASSERT_GT(services->httpPort, 0) << services->process.Stderr();
    // Points into the optional below, so it is valid only while services holds its value.
    service = &services->process;
    httpPort = services->httpPort;
    gamePort = services->gamePort;
  }

  std::optional<Answer> Get(const std::string& path, const std::string& extraHeader = "") const {
    return HttpGet(httpPort, path, extraHeader);
  }

  TempDir folder;
  // 3003 bytes, of which the last three differ from the rest, so a range starting at byte 3000
  // must return exactly "end".
  std::string archive = std::string(3000, 'z') + "end";
  // Declared after folder and so destroyed before it: the child process object goes first, then
  // its directory.
  std::optional<Services> services;
  ChildProcess* service = nullptr;
  int httpPort = 0;
  int gamePort = 0;
};

TEST_F(VgservicesTest, TheVersionReplyAndPatchListPointAtTheseServices) {
  // The ports differ from run to run, so the expected addresses are put together from the ports
  // file's values.
  const std::string base = "http://127.0.0.1:" + std::to_string(httpPort);
  auto version = Get("/api/update_v2/index?app_ver=1.0.0.0&channel=1");
  ASSERT_TRUE(version);
  ASSERT_EQ(version->status, 200);
  const auto reply = nlohmann::json::parse(version->body);
  EXPECT_EQ(reply.at("code"), 1);
  EXPECT_EQ(reply.at("data").at("server_url"), "127.0.0.1");
  EXPECT_EQ(reply.at("data").at("server_port"), gamePort);
  EXPECT_EQ(reply.at("data").at("zip_url").at(0), base);
  // The {code} part must arrive as literal text. The notice request below puts "ja" in its place.
  EXPECT_EQ(reply.at("data").at("login_notices_url").at(0), base + "/notices/{code}.json");

  auto pkgs = Get("/api/update_v2/index/pkgs?channel=1");
  ASSERT_TRUE(pkgs);
  ASSERT_EQ(pkgs->status, 200);
  EXPECT_EQ(nlohmann::json::parse(pkgs->body).at("data").at("zip_url").at(0), base);

  auto notice = Get("/notices/ja.json");
  ASSERT_TRUE(notice);
  ASSERT_EQ(notice->status, 200);
  EXPECT_FALSE(nlohmann::json::parse(notice->body).at("content").get<std::string>().empty());
}

TEST_F(VgservicesTest, ArchivesAreServedWholeAndByRange) {
  const std::string path = "/uploads/diff/1/android/1.0.0.1/firstpkg/firstpkg.zip";
  auto whole = Get(path);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, archive);
  // Offsets count from 0 and the range has no end, so 3003 - 3000 = 3 bytes come back, with 206
  // for partial content.
  auto tail = Get(path, "Range: bytes=3000-\r\n");
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  EXPECT_EQ(tail->body, "end");
}

TEST_F(VgservicesTest, PathsThatAreNotPlainNamesAreRefused) {
  // The paths cover a plain and a percent-encoded parent folder, a hidden file, an empty segment,
  // a directory, and the same kinds of escape under /notices, where a missing file must be refused
  // too.
  for (const char* path : {"/uploads/diff/../secret.txt", "/uploads/diff/%2E%2E/secret.txt", "/uploads/diff/.hidden",
                           "/uploads/diff/1//android", "/uploads/diff/1/android/1.0.0.1/firstpkg",
                           "/notices/..", "/notices/%2E%2E%2Fversion.json", "/notices/missing.json"}) {
    auto answer = Get(path);
    ASSERT_TRUE(answer) << path;
    // Which refusal status is sent is left open; only 200 is ruled out.
    EXPECT_NE(answer->status, 200) << path;
    EXPECT_EQ(answer->body.find("outside"), std::string::npos) << path;
  }
}

TEST_F(VgservicesTest, TheGameServerEchoesFramesAnswersHeartbeatsAndStopsOnSignal) {
  const int fd = ConnectTo(gamePort);
  ASSERT_GE(fd, 0);

  // A heartbeat, then a frame of command 2001 with a 3-byte body, sent in one write.
  std::vector<std::uint8_t> frames;
  // A request frame has a 9-byte head: one zero byte, a 16-bit number, the 16-bit command and the
  // 32-bit body length. The two frames make 9 + 9 + 3 = 21 bytes, and since they arrive together
  // the server has to separate them by that length.
  frames.push_back(0);
  BigEndianConverter::Append(frames, std::int16_t{7});
  BigEndianConverter::Append(frames, std::int16_t{1103});
  BigEndianConverter::Append(frames, std::int32_t{0});
  frames.push_back(0);
  BigEndianConverter::Append(frames, std::int16_t{8});
  BigEndianConverter::Append(frames, std::int16_t{2001});
  BigEndianConverter::Append(frames, std::int32_t{3});
  frames.insert(frames.end(), {'a', 'b', 'c'});
  ASSERT_EQ(::send(fd, frames.data(), frames.size(), 0), static_cast<ssize_t>(frames.size()));

  std::vector<std::uint8_t> received;
  // A reply head is 11 bytes, two more than in a request, because a 16-bit code comes first. The
  // heartbeat's answer has no body; the echo adds 3 bytes.
  const std::size_t expected = 11 + 11 + 3;
  // TCP keeps no message borders, so the two answers may come in any number of pieces.
  while (received.size() < expected) {
    std::uint8_t chunk[256];
    const ssize_t read = ::recv(fd, chunk, sizeof(chunk), 0);
    ASSERT_GT(read, 0) << "after " << received.size() << " bytes";
    received.insert(received.end(), chunk, chunk + read);
  }
  ::close(fd);
  // Within a reply the number is at offset 3, the command at 5, the length at 7 and the body at
  // 11. The second reply starts at 11, so its fields are at 14, 16, 18 and 22.
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 3), 7);
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 5), 1103);
  EXPECT_EQ(BigEndianConverter::ToInt32(received, 7), 0);
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 11), 0);  // code
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 14), 8);
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 16), 2001);
  EXPECT_EQ(BigEndianConverter::ToInt32(received, 18), 3);
  // Runs to the end of what was received, so surplus bytes after "abc" would fail it as well.
  EXPECT_EQ(std::string(received.begin() + 22, received.end()), "abc");

  service->Signal(SIGTERM);
  // Exit status 0 and the closing line show that the program handled the signal; the default
  // action would have killed it. Waiting first means its output is finished when it is read.
  EXPECT_EQ(service->Wait(), 0);
  EXPECT_NE(service->Stdout().find("[vgservices] stopped"), std::string::npos);
}

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  // Two digits per byte with a leading zero, so byte 10 becomes "0a" and the 16-byte MD5 gives 32
  // characters.
  for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

// The build's CDN: the version reply offers the archives that vgpatchbuilder made, under the URL
// the client builds (base/uploads/diff/<channel>/<platform>/<app_ver>/<res_ver>/<name>), with
// their true size and MD5.
TEST(VgservicesCdnTest, TheReplyNamesTheBuildsArchivesWithTheirSizesAndHashes) {
  TempDir folder;
  Services services(folder, VG_DEMO_CDN_DIR);
  ASSERT_GT(services.httpPort, 0) << services.process.Stderr();
  auto version = HttpGet(services.httpPort, "/api/update_v2/index");
  ASSERT_TRUE(version);
  const auto data = nlohmann::json::parse(version->body).at("data");
  // The channel comes from the client's own built-in configuration, the other URL parts from the
  // reply, so a mismatch between the two shows up as a failed download.
  const auto config = nlohmann::json::parse(ReadText(std::string(VG_TEST_CONTENT_DIR) + "/resources/BuiltinConfig.json"));
  EXPECT_EQ(data.at("app_ver"), VG_APP_VERSION_TEXT) << "the version the client reports: no application update";
  EXPECT_EQ(data.at("res_ver"), "1.0.0.1");
  ASSERT_TRUE(data.at("zips").contains("firstpkg")) << data.dump();
  const auto& zip = data.at("zips").at("firstpkg");
  auto archive = HttpGet(services.httpPort, "/uploads/diff/" + std::to_string(config.at("m_Channel").get<int>()) +
                                                "/linux/" + data.at("app_ver").get<std::string>() + "/" +
                                                data.at("res_ver").get<std::string>() + "/" +
                                                zip.at("name").get<std::string>());
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->status, 200);
  // These four bytes open a zip file's first local header; rfind with position 0 tests only the
  // start of the body.
  EXPECT_EQ(archive->body.rfind("PK\x03\x04", 0), 0u) << "a zip archive";
  // Size and hash are compared with the bytes that were actually downloaded, not with a file on
  // disk.
  EXPECT_EQ(zip.at("size").get<std::size_t>(), archive->body.size());
  EXPECT_EQ(zip.at("hash"), Md5Hex(archive->body));
}

TEST(VgservicesCdnTest, WithoutAValidReleaseTheReplyOffersNoPatch) {
  TempDir folder;
  fs::create_directories(folder.Join("none"));
  fs::create_directories(folder.Join("broken"));
  // Valid JSON, but zips is an array where an object is needed, so the whole release must be
  // ignored, including its res_ver of "2".
  std::ofstream(folder.Join("broken/release.json")) << R"({"app_ver": "1", "res_ver": "2", "zips": []})";
  for (const std::string name : {"none", "broken"}) {
    // The name is also the tag, giving noneports.json and brokenports.json. With a shared file the
    // second start would find the first one's file and read its old ports.
    Services services(folder, folder.Join(name), name);
    ASSERT_GT(services.httpPort, 0) << name;
    auto version = HttpGet(services.httpPort, "/api/update_v2/index");
    ASSERT_TRUE(version) << name;
    const auto data = nlohmann::json::parse(version->body).at("data");
    EXPECT_EQ(data.at("res_ver"), "") << name;
    // The reply must hold an empty object here, not null or an array.
    EXPECT_EQ(data.at("zips"), nlohmann::json::object()) << name;
  }
}

TEST(VgservicesOptionsTest, BadOptionsEndWithStatusTwoAndTheirReason) {
  TempDir folder;
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // One value outside the port range, one option with its value missing at the end of the line,
  // and one unknown option.
  const Case cases[] = {
      {{"--http-port", "70000"}, "--http-port needs a port number from 0 to 65535"},
      {{"--game-port"}, "--game-port needs a value"},
      {{"--bogus"}, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    // Started directly and not through Services, since a program that refuses its options writes
    // no ports file to wait for.
    ChildProcess run(VG_SERVICES_PATH, folder, c.args);
    EXPECT_EQ(run.Wait(), 2);
    EXPECT_NE(run.Stderr().find(c.reason), std::string::npos) << run.Stderr();
  }
}

}  // namespace
}  // namespace vg::test
