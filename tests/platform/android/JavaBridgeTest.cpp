#include "platform/android/JavaBridge.h"

#include <gtest/gtest.h>

#include "platform/android/FakeJavaBridge.h"

namespace vg::platform {
namespace {

TEST(JavaBridgeTest, WithoutAVirtualMachineEveryCallFails) {
  IJavaBridge& bridge = JavaBridge::Current();
  EXPECT_EQ(bridge.CallStaticString("android.os.SystemProperties", "get", {"a", "b"}), std::nullopt);
  EXPECT_EQ(bridge.GetStaticStringField("android.os.Build", "CPU_ABI"), std::nullopt);
  EXPECT_EQ(bridge.CallActivityBytes("loadAsset", "a.txt"), std::nullopt);
  EXPECT_EQ(bridge.GetStaticIntField("android/os/Build$VERSION", "SDK_INT"), std::nullopt);
  EXPECT_EQ(bridge.CallActivityString("getPackageName"), std::nullopt);
  std::string error;
  EXPECT_EQ(bridge.GetUriForFile("androidx.core.content.FileProvider", "a.fileprovider", "/f", error), std::nullopt);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(bridge.UriFromFile("/f"), std::nullopt);
  error.clear();
  EXPECT_FALSE(bridge.StartActivity(JavaIntent{}, error));
  EXPECT_FALSE(error.empty());
}

TEST(JavaBridgeTest, ScopedInstallationsNestAndRestore) {
  IJavaBridge& original = JavaBridge::Current();
  FakeJavaBridge outer;
  FakeJavaBridge inner;
  {
    ScopedJavaBridge installOuter(outer);
    EXPECT_EQ(&JavaBridge::Current(), &outer);
    {
      ScopedJavaBridge installInner(inner);
      EXPECT_EQ(&JavaBridge::Current(), &inner);
    }
    EXPECT_EQ(&JavaBridge::Current(), &outer);
  }
  EXPECT_EQ(&JavaBridge::Current(), &original);
  JavaBridge::Install(&outer);
  JavaBridge::Install(nullptr);
  EXPECT_EQ(JavaBridge::Current().CallActivityBytes("loadAsset", "x"), std::nullopt);
}

TEST(FakeJavaBridgeTest, AnswersAreKeyedByClassMemberAndArguments) {
  FakeJavaBridge bridge;
  bridge.SetStaticString("C", "get", {"k", "0"}, "1");
  bridge.SetStaticString("C", "broken", {}, std::nullopt);
  bridge.SetStaticField("C", "get", "field");
  bridge.SetActivityBytes("loadAsset", "a.bin", std::vector<std::uint8_t>{0, 1, 255});

  EXPECT_EQ(bridge.CallStaticString("C", "get", {"k", "0"}), "1");
  EXPECT_EQ(bridge.CallStaticString("C", "get", {"k", ""}), std::nullopt);   // other arguments
  EXPECT_EQ(bridge.CallStaticString("D", "get", {"k", "0"}), std::nullopt);  // other class
  EXPECT_EQ(bridge.CallStaticString("C", "broken", {}), std::nullopt);
  EXPECT_EQ(bridge.GetStaticStringField("C", "get"), "field");  // fields apart from methods
  EXPECT_EQ(bridge.CallActivityBytes("loadAsset", "a.bin"), (std::vector<std::uint8_t>{0, 1, 255}));
  EXPECT_EQ(bridge.CallActivityBytes("loadAsset", "b.bin"), std::nullopt);
}

TEST(FakeJavaBridgeTest, CountsEveryCallPerKeyAnsweredOrNot) {
  FakeJavaBridge bridge;
  bridge.SetStaticString("C", "get", {"k"}, "v");
  bridge.CallStaticString("C", "get", {"k"});
  bridge.CallStaticString("C", "get", {"k"});
  bridge.CallStaticString("C", "get", {"other"});
  bridge.GetStaticStringField("C", "F");
  bridge.CallActivityBytes("loadAsset", "p");
  EXPECT_EQ(bridge.StaticCallCount("C", "get", {"k"}), 2);
  EXPECT_EQ(bridge.StaticCallCount("C", "get", {"other"}), 1);
  EXPECT_EQ(bridge.StaticCallCount("C", "get", {}), 0);
  EXPECT_EQ(bridge.FieldReadCount("C", "F"), 1);
  EXPECT_EQ(bridge.ActivityCallCount("loadAsset", "p"), 1);
  EXPECT_EQ(bridge.TotalCalls(), 5);
}

TEST(FakeJavaBridgeTest, RecordsTheIntentsItStartsAndAnswersTheInstallerCalls) {
  FakeJavaBridge bridge;
  bridge.SetStaticIntField("android/os/Build$VERSION", "SDK_INT", 24);
  bridge.SetActivityString("getPackageName", "com.example.game");
  bridge.SetFileProviderAvailable("androidx.core.content.FileProvider", true);
  EXPECT_EQ(bridge.GetStaticIntField("android/os/Build$VERSION", "SDK_INT"), 24);
  EXPECT_EQ(bridge.CallActivityString("getPackageName"), "com.example.game");
  std::string error;
  EXPECT_EQ(bridge.GetUriForFile("androidx.core.content.FileProvider", "p.fileprovider", "/d/a.apk", error),
            "content://p.fileprovider/root/d/a.apk");
  EXPECT_EQ(bridge.GetUriForFile("android.support.v4.content.FileProvider", "p.fileprovider", "/d/a.apk", error),
            std::nullopt);
  EXPECT_EQ(error, "java.lang.ClassNotFoundException: android.support.v4.content.FileProvider");
  EXPECT_EQ(bridge.FileProviderCallCount("android.support.v4.content.FileProvider"), 1);
  EXPECT_EQ(bridge.UriFromFile("/d/a.apk"), "file:///d/a.apk");

  JavaIntent intent;
  intent.action = JavaIntent::ACTION_VIEW;
  intent.flags = JavaIntent::FLAG_ACTIVITY_NEW_TASK;
  EXPECT_TRUE(bridge.StartActivity(intent, error));
  bridge.SetStartActivityFailure("android.content.ActivityNotFoundException");
  EXPECT_FALSE(bridge.StartActivity(intent, error));
  EXPECT_EQ(error, "android.content.ActivityNotFoundException");
  EXPECT_EQ(bridge.StartedIntents(), (std::vector<JavaIntent>{intent, intent}));
}

}  // namespace
}  // namespace vg::platform
