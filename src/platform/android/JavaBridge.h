#pragma once
// The few Java calls the application makes on Android, behind an interface so that builds
// without a Java VM (this one) and tests can answer them.
//
// Every call answers nullopt when it failed (no VM, class or member missing, Java exception);
// callers turn that into their own default. The installed bridge must be safe to call from any
// thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vg::platform {

// The fields of a Java object handed back by a call: strings and ints by field name.
using JavaObjectFields = std::map<std::string, std::variant<std::string, std::int32_t>>;

// An "android.content.Intent" as the client fills it before the current activity starts it.
struct JavaIntent {
  static constexpr const char* ACTION_VIEW = "android.intent.action.VIEW";
  static constexpr std::int32_t FLAG_GRANT_READ_URI_PERMISSION = 0x00000001;
  static constexpr std::int32_t FLAG_ACTIVITY_NEW_TASK = 0x10000000;

  std::string action;
  std::int32_t flags = 0;
  std::string data;              // setDataAndType: the address (Uri text)...
  std::string type;              // ...and the MIME type
  std::string componentPackage;  // setClassName(package, class); both empty: no explicit component
  std::string componentClass;

  bool operator==(const JavaIntent&) const = default;
};

// An Android context a Java call takes: the current activity itself, or the application context
// its "getApplicationContext" answers.
enum class JavaContext { CurrentActivity, ApplicationContext };

class IJavaBridge {
 public:
  virtual ~IJavaBridge() = default;

  // A static method taking strings and returning a string.
  virtual std::optional<std::string> CallStaticString(const std::string& className,
                                                      const std::string& methodName,
                                                      const std::vector<std::string>& args) = 0;
  // A static String field.
  virtual std::optional<std::string> GetStaticStringField(const std::string& className,
                                                          const std::string& fieldName) = 0;
  // A method of the app's current activity (the player class's static field
  // "currentActivity") taking one string and returning a byte array.
  virtual std::optional<std::vector<std::uint8_t>> CallActivityBytes(const std::string& methodName,
                                                                     const std::string& arg) = 0;
  // A static method without arguments returning an object, read into the named fields; a field
  // the object lacks (or of another type) makes the whole read fail.
  virtual std::optional<JavaObjectFields> CallStaticObject(
      const std::string& className, const std::string& methodName,
      const std::vector<std::string>& fieldNames) {
    (void)className, (void)methodName, (void)fieldNames;
    return std::nullopt;
  }
  // A static int field.
  virtual std::optional<std::int32_t> GetStaticIntField(const std::string& className,
                                                        const std::string& fieldName) {
    (void)className, (void)fieldName;
    return std::nullopt;
  }
  // A method of the current activity without arguments returning a string ("getPackageName").
  virtual std::optional<std::string> CallActivityString(const std::string& methodName) {
    (void)methodName;
    return std::nullopt;
  }
  // The static getUriForFile(activity, authority, new java.io.File(filePath)) of a FileProvider
  // class, as Uri text. On failure `error` holds the Java exception's text.
  virtual std::optional<std::string> GetUriForFile(const std::string& providerClassName,
                                                   const std::string& authority,
                                                   const std::string& filePath, std::string& error) {
    (void)authority, (void)filePath;
    error = "java.lang.ClassNotFoundException: " + providerClassName;
    return std::nullopt;
  }
  // Uri.fromFile(new java.io.File(filePath)), as Uri text.
  virtual std::optional<std::string> UriFromFile(const std::string& filePath) {
    (void)filePath;
    return std::nullopt;
  }
  // A static method taking one Android context and returning nothing. On failure `error` holds
  // the Java exception's text.
  virtual bool CallStaticVoid(const std::string& className, const std::string& methodName, JavaContext context,
                              std::string& error) {
    (void)methodName, (void)context;
    error = "no Java virtual machine (" + className + ")";
    return false;
  }
  // The current activity's startActivity(intent). On failure `error` holds the Java exception's
  // text.
  virtual bool StartActivity(const JavaIntent& intent, std::string& error) {
    (void)intent;
    error = "no Java virtual machine";
    return false;
  }
};

// What a build without a Java VM has: every call fails.
class UnavailableJavaBridge final : public IJavaBridge {
 public:
  std::optional<std::string> CallStaticString(const std::string&, const std::string&,
                                              const std::vector<std::string>&) override {
    return std::nullopt;
  }
  std::optional<std::string> GetStaticStringField(const std::string&,
                                                  const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> CallActivityBytes(const std::string&,
                                                             const std::string&) override {
    return std::nullopt;
  }
};

class JavaBridge {
 public:
  // The engine's Android player class and its field holding the current activity.
  static constexpr const char* kPlayerClassName = "com.brisel.player.BriselPlayer";
  static constexpr const char* kCurrentActivityField = "currentActivity";

  // The installed bridge; an UnavailableJavaBridge until one is installed.
  static IJavaBridge& Current();
  // Not owned; nullptr restores the unavailable bridge. Install before other threads use it,
  // and keep the bridge alive while it is installed.
  static void Install(IJavaBridge* bridge);
};

// Installs a bridge for a scope, restoring the previous one after.
class ScopedJavaBridge {
 public:
  explicit ScopedJavaBridge(IJavaBridge& bridge);
  ~ScopedJavaBridge();
  ScopedJavaBridge(const ScopedJavaBridge&) = delete;
  ScopedJavaBridge& operator=(const ScopedJavaBridge&) = delete;

 private:
  IJavaBridge* m_Previous;
};

}  // namespace vg::platform
