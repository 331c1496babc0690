/*
 * Checks what SystemInfo reports about the platform, device and machine, and checks the SHA-256
 * helper against known digests. SystemInfo is called through static functions, and its setters put
 * overrides in place that last until ResetOverrides, so the tests share that state through the
 * fixture.
 */
#include "engine/device/SystemInfo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/device/Sha256.h"

namespace vg::engine {
namespace {

struct SystemInfoTest : ::testing::Test {
  // Runs after each test, even one cut short by a failed ASSERT, so an override such as the
  // Console type can't reach the next test.
  ~SystemInfoTest() override { SystemInfo::ResetOverrides(); }
};

TEST_F(SystemInfoTest, DeviceTypeAndMobilityFollowThePlatform) {
  struct Case {
    RuntimePlatform platform;
    bool mobile;
    DeviceType type;
  };
  const Case kCases[] = {
      {RuntimePlatform::LinuxPlayer, false, DeviceType::Desktop},
      {RuntimePlatform::WindowsEditor, false, DeviceType::Desktop},
      {RuntimePlatform::OSXPlayer, false, DeviceType::Desktop},
      {RuntimePlatform::Android, true, DeviceType::Handheld},
      {RuntimePlatform::IPhonePlayer, true, DeviceType::Handheld},
  };
  // Read before the first SetPlatform, so this is the platform with no override in place.
  EXPECT_EQ(SystemInfo::Platform(), RuntimePlatform::LinuxPlayer);
  for (const Case& c : kCases) {
    SystemInfo::SetPlatform(c.platform);
    EXPECT_EQ(SystemInfo::IsMobilePlatform(), c.mobile) << static_cast<int>(c.platform);
    EXPECT_EQ(SystemInfo::GetDeviceType(), c.type) << static_cast<int>(c.platform);
  }
  // The platform is still IPhonePlayer from the last case, so Console here shows that a set type
  // wins over the derived Handheld.
  SystemInfo::SetDeviceType(DeviceType::Console);
  EXPECT_EQ(SystemInfo::GetDeviceType(), DeviceType::Console);
}

TEST_F(SystemInfoTest, UniqueIdentifierIsAStableDigestThatHidesTheMachineId) {
  const std::string id = SystemInfo::DeviceUniqueIdentifier();
  EXPECT_EQ(id, SystemInfo::DeviceUniqueIdentifier());
  // A SHA-256 digest is 32 bytes, written as two hex digits each.
  ASSERT_EQ(id.size(), 64u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  std::string machineId;
  std::getline(std::ifstream("/etc/machine-id"), machineId);
  // With no readable file the string stays empty, and find would match it at position 0 and fail
  // the check.
  if (!machineId.empty()) {
    EXPECT_EQ(id.find(machineId), std::string::npos);
  }

  SystemInfo::SetDeviceUniqueIdentifier("test-device");
  EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), "test-device");
  SystemInfo::ResetOverrides();
  EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
}

TEST_F(SystemInfoTest, DescribesTheMachine) {
  EXPECT_FALSE(SystemInfo::DeviceName().empty());
  SystemInfo::SetDeviceName("bench-7");
  EXPECT_EQ(SystemInfo::DeviceName(), "bench-7");
  EXPECT_FALSE(SystemInfo::DeviceModel().empty());
  // rfind from position 0 can match only there, which makes this a prefix test.
  EXPECT_EQ(SystemInfo::OperatingSystem().rfind("Linux", 0), 0u);
  EXPECT_GT(SystemInfo::SystemMemorySize(), 0);
}

TEST(Sha256Test, MatchesTheStandardTestVectors) {
  struct Case {
    std::string input;
    const char* digest;
  };
  // The million-byte input fills exactly 15625 blocks of 64 bytes, so its padding needs a block of
  // its own.
  const Case kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // padding spills into a 2nd block
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.substr(0, 20);
}

}  // namespace
}  // namespace vg::engine
