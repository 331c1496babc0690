#pragma once
// The engine's generic Java interop: static calls by method name on a Java class, and interface
// proxies (Java interfaces implemented by client objects) passed as arguments.
//
// A build without a Java VM (this one) finds no class unless one is installed: vendor-SDK fakes
// install themselves under their Java class name while they live.
//
//   auto vantel = JavaClasses::Find("com.quorlin.plugin.Vantel");   // nullptr: no such class
//   if (vantel) vantel->CallStatic("Login", {});
//
// Classes are called from any thread and must be thread-safe. A failing Java call throws
// JavaException.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vg::platform {

class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A client object that implements a Java interface.
class JavaProxy {
 public:
  virtual ~JavaProxy() = default;
  virtual std::string_view InterfaceName() const = 0;
};

class IJavaObject;

// Arguments and results: nothing (void or null), a boxed 32-bit integer, a string, a proxy, an
// object.
using JavaValue = std::variant<std::monostate, int, std::string, std::shared_ptr<JavaProxy>,
                               std::shared_ptr<IJavaObject>>;

// Text of a value for logs and call records; a proxy shows its interface name.
std::string JavaValueText(const JavaValue& value);

// A Java object the client was handed (a user record, an error).
class IJavaObject {
 public:
  virtual ~IJavaObject() = default;
  virtual JavaValue CallMethod(const std::string& methodName, const std::vector<JavaValue>& args) = 0;
  // A field of the object; throws JavaException when it has none of that name.
  virtual JavaValue GetField(const std::string& fieldName) {
    throw JavaException("java.lang.NoSuchFieldError: " + fieldName);
  }
  // The object's toString().
  virtual std::string ToString() const { return "java.lang.Object"; }
};

class IJavaClass {
 public:
  virtual ~IJavaClass() = default;
  virtual JavaValue CallStatic(const std::string& methodName, const std::vector<JavaValue>& args) = 0;
};

class JavaClasses {
 public:
  // nullptr when the class is not there.
  static std::shared_ptr<IJavaClass> Find(const std::string& className);
  // nullptr removes the class.
  static void Install(const std::string& className, std::shared_ptr<IJavaClass> javaClass);
};

}  // namespace vg::platform
