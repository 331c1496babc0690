#pragma once
// A Java bridge that answers from a table, for tests. A call whose key has no answer fails
// (nullopt), as a missing class or member would. Every call is counted per key, answered or not.
//
//   FakeJavaBridge bridge;
//   bridge.SetStaticString("android.os.SystemProperties", "get", {"ro.kernel.qemu", "0"}, "1");
//   ScopedJavaBridge installed(bridge);

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/android/JavaBridge.h"

namespace vg::platform {

class FakeJavaBridge final : public IJavaBridge {
 public:
  // nullopt answers make the call fail while still counting it.
  void SetStaticString(const std::string& className, const std::string& methodName,
                       const std::vector<std::string>& args, std::optional<std::string> answer);
  void SetStaticField(const std::string& className, const std::string& fieldName,
                      std::optional<std::string> answer);
  void SetActivityBytes(const std::string& methodName, const std::string& arg,
                        std::optional<std::vector<std::uint8_t>> answer);
  // The object a static method returns (nullopt: the call fails).
  void SetStaticObject(const std::string& className, const std::string& methodName,
                       std::optional<JavaObjectFields> answer);
  int StaticObjectCallCount(const std::string& className, const std::string& methodName) const;
  void SetStaticIntField(const std::string& className, const std::string& fieldName,
                         std::optional<std::int32_t> answer);
  void SetActivityString(const std::string& methodName, std::optional<std::string> answer);
  // A FileProvider class that answers getUriForFile with "content://" + authority + "/root" +
  // the path; a class never made available fails as a missing class does.
  void SetFileProviderAvailable(const std::string& providerClassName, bool available);
  // nullopt: startActivity succeeds (and records the intent); a text: it throws that.
  void SetStartActivityFailure(std::optional<std::string> error);
  // A static void method taking a context: succeeds unless a failure text is set for it.
  struct ContextCall {
    std::string className;
    std::string methodName;
    JavaContext context;
    bool operator==(const ContextCall&) const = default;
  };
  void SetStaticVoidFailure(const std::string& className, const std::string& methodName,
                            std::optional<std::string> error);
  // The static void calls made, in order, failed ones included.
  std::vector<ContextCall> StaticVoidCalls() const;
  // The intents startActivity was given, in order, failed starts included.
  std::vector<JavaIntent> StartedIntents() const;
  int FileProviderCallCount(const std::string& providerClassName) const;

  int StaticCallCount(const std::string& className, const std::string& methodName,
                      const std::vector<std::string>& args) const;
  int FieldReadCount(const std::string& className, const std::string& fieldName) const;
  int ActivityCallCount(const std::string& methodName, const std::string& arg) const;
  int TotalCalls() const;

  std::optional<std::string> CallStaticString(const std::string& className,
                                              const std::string& methodName,
                                              const std::vector<std::string>& args) override;
  std::optional<std::string> GetStaticStringField(const std::string& className,
                                                  const std::string& fieldName) override;
  std::optional<std::vector<std::uint8_t>> CallActivityBytes(const std::string& methodName,
                                                             const std::string& arg) override;
  std::optional<JavaObjectFields> CallStaticObject(
      const std::string& className, const std::string& methodName,
      const std::vector<std::string>& fieldNames) override;
  std::optional<std::int32_t> GetStaticIntField(const std::string& className,
                                                const std::string& fieldName) override;
  std::optional<std::string> CallActivityString(const std::string& methodName) override;
  std::optional<std::string> GetUriForFile(const std::string& providerClassName, const std::string& authority,
                                           const std::string& filePath, std::string& error) override;
  // "file://" + the path.
  std::optional<std::string> UriFromFile(const std::string& filePath) override;
  bool StartActivity(const JavaIntent& intent, std::string& error) override;
  bool CallStaticVoid(const std::string& className, const std::string& methodName, JavaContext context,
                      std::string& error) override;

 private:
  enum class Kind { StaticMethod, StaticField, ActivityMethod, StaticObject, StaticIntField, FileProvider, Intent };
  using Key = std::tuple<Kind, std::string, std::string, std::vector<std::string>>;
  using Answer = std::optional<std::vector<std::uint8_t>>;

  void SetAnswer(Key key, Answer answer);
  Answer Call(const Key& key);
  int CountOf(const Key& key) const;

  mutable std::mutex m_Mutex;
  std::map<Key, Answer> m_Answers;
  std::map<Key, int> m_Calls;
  std::map<Key, std::optional<JavaObjectFields>> m_Objects;
  int m_TotalCalls = 0;
  std::vector<JavaIntent> m_Intents;
  std::optional<std::string> m_StartFailure;
  std::vector<ContextCall> m_ContextCalls;
  std::map<std::pair<std::string, std::string>, std::string> m_VoidFailures;
};

}  // namespace vg::platform
