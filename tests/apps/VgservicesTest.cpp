// The local services program as the demo run starts it: its ports file, the templated game-API
// answers, notices, patch archives with ranges, refused paths, the echo game server and its stop.

#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "apps/support/ChildProcess.h"
#include "net/frame/BigEndianConverter.h"
#include "support/TempDir.h"

namespace vg::test {
namespace {

namespace fs = std::filesystem;
using net::BigEndianConverter;

class VgservicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder.Join("cdn/1/android/1.0.0.1/firstpkg"));
    std::ofstream(folder.Join("cdn/1/android/1.0.0.1/firstpkg/firstpkg.zip"), std::ios::binary) << archive;
    std::ofstream(folder.Join("cdn/.hidden"), std::ios::binary) << "no";
    std::ofstream(folder.Join("secret.txt"), std::ios::binary) << "outside";
    service.emplace(VG_SERVICES_PATH, folder,
                    std::vector<std::string>{"--content", VG_TEST_CONTENT_DIR, "--cdn", folder.Join("cdn"),
                                             "--ports-file", folder.Join("ports.json")});
    ASSERT_TRUE(service->WaitForOutput([&](const std::string&) { return fs::exists(folder.Join("ports.json")); }))
        << service->Stderr();
    const auto ports = nlohmann::json::parse(ReadText(folder.Join("ports.json")));
    httpPort = ports.at("http").get<int>();
    gamePort = ports.at("game").get<int>();
  }

  httplib::Result Get(const std::string& path, httplib::Headers headers = {}) {
    httplib::Client client("127.0.0.1", httpPort);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    return client.Get(path, headers);
  }

  TempDir folder;
  std::string archive = std::string(3000, 'z') + "end";
  std::optional<ChildProcess> service;
  int httpPort = 0;
  int gamePort = 0;
};

TEST_F(VgservicesTest, TheVersionReplyAndPatchListPointAtTheseServices) {
  const std::string base = "http://127.0.0.1:" + std::to_string(httpPort);
  auto version = Get("/api/update_v2/index?app_ver=1.0.0.0&channel=1");
  ASSERT_TRUE(version);
  ASSERT_EQ(version->status, 200);
  const auto reply = nlohmann::json::parse(version->body);
  EXPECT_EQ(reply.at("code"), 1);
  EXPECT_EQ(reply.at("data").at("server_url"), "127.0.0.1");
  EXPECT_EQ(reply.at("data").at("server_port"), gamePort);
  EXPECT_EQ(reply.at("data").at("zip_url").at(0), base);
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
  auto tail = Get(path, {{"Range", "bytes=3000-"}});
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  EXPECT_EQ(tail->body, "end");
}

TEST_F(VgservicesTest, PathsThatAreNotPlainNamesAreRefused) {
  for (const char* path : {"/uploads/diff/../secret.txt", "/uploads/diff/%2E%2E/secret.txt", "/uploads/diff/.hidden",
                           "/uploads/diff/1//android", "/uploads/diff/1/android/1.0.0.1/firstpkg",
                           "/notices/..", "/notices/%2E%2E%2Fversion.json", "/notices/missing.json"}) {
    auto answer = Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_NE(answer->status, 200) << path;
    EXPECT_EQ(answer->body.find("outside"), std::string::npos) << path;
  }
}

TEST_F(VgservicesTest, TheGameServerEchoesFramesAnswersHeartbeatsAndStopsOnSignal) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(gamePort));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

  // A heartbeat, then a frame of command 2001 with a 3-byte body, sent in one write.
  std::vector<std::uint8_t> frames;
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
  const std::size_t expected = 11 + 11 + 3;
  while (received.size() < expected) {
    std::uint8_t chunk[256];
    const ssize_t read = ::recv(fd, chunk, sizeof(chunk), 0);
    ASSERT_GT(read, 0) << "after " << received.size() << " bytes";
    received.insert(received.end(), chunk, chunk + read);
  }
  ::close(fd);
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 3), 7);
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 5), 1103);
  EXPECT_EQ(BigEndianConverter::ToInt32(received, 7), 0);
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 11), 0);  // code
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 14), 8);
  EXPECT_EQ(BigEndianConverter::ToInt16(received, 16), 2001);
  EXPECT_EQ(BigEndianConverter::ToInt32(received, 18), 3);
  EXPECT_EQ(std::string(received.begin() + 22, received.end()), "abc");

  service->Signal(SIGTERM);
  EXPECT_EQ(service->Wait(), 0);
  EXPECT_NE(service->Stdout().find("[vgservices] stopped"), std::string::npos);
}

TEST(VgservicesOptionsTest, BadOptionsEndWithStatusTwoAndTheirReason) {
  TempDir folder;
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"--http-port", "70000"}, "--http-port needs a port number from 0 to 65535"},
      {{"--game-port"}, "--game-port needs a value"},
      {{"--bogus"}, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    ChildProcess run(VG_SERVICES_PATH, folder, c.args);
    EXPECT_EQ(run.Wait(), 2);
    EXPECT_NE(run.Stderr().find(c.reason), std::string::npos) << run.Stderr();
  }
}

}  // namespace
}  // namespace vg::test
