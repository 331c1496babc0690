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
#include <utility>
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
  // Writes a field of the object; throws JavaException when it has none of that name.
  virtual void SetField(const std::string& fieldName, const JavaValue& value) {
    (void)value;
    throw JavaException("java.lang.NoSuchFieldError: " + fieldName);
  }
  // The object's toString().
  virtual std::string ToString() const { return "java.lang.Object"; }
};

class IJavaClass {
 public:
  virtual ~IJavaClass() = default;
  virtual JavaValue CallStatic(const std::string& methodName, const std::vector<JavaValue>& args) = 0;
  // A static field; throws JavaException when the class has none of that name.
  virtual JavaValue GetStaticField(const std::string& fieldName) {
    throw JavaException("java.lang.NoSuchFieldError: " + fieldName);
  }
  // A new instance (the constructor taking `args`); throws JavaException when there is none.
  virtual std::shared_ptr<IJavaObject> NewObject(const std::vector<JavaValue>& args) {
    (void)args;
    throw JavaException("java.lang.NoSuchMethodError: <init>");
  }
};

class JavaClasses {
 public:
  // nullptr when the class is not there.
  static std::shared_ptr<IJavaClass> Find(const std::string& className);
  // nullptr removes the class.
  static void Install(const std::string& className, std::shared_ptr<IJavaClass> javaClass);
  // Find, throwing JavaException ("java.lang.ClassNotFoundException: <name>") when missing.
  static std::shared_ptr<IJavaClass> Require(const std::string& className);
};

// "<message>\n<stack trace>" of a failure: a Java exception's text carries its trace after the
// first line; other failures have none ("(no stack trace)").
std::string JavaFailureReport(const std::exception& failure);

// Typed reads of call results: each throws JavaException naming `what` when the value is of
// another kind (a null object reads as nullptr).
int JavaInt(const JavaValue& value, std::string_view what);
std::shared_ptr<IJavaObject> JavaObject(const JavaValue& value, std::string_view what);

// A Java object that is only its fields (a value class such as "android.graphics.Rect" as its
// stand-in class creates it). Fields start as the given values; unknown names throw.
class JavaFieldObject final : public IJavaObject {
 public:
  JavaFieldObject(std::string className, std::vector<std::pair<std::string, JavaValue>> fields);
  JavaValue CallMethod(const std::string& methodName, const std::vector<JavaValue>& args) override;
  JavaValue GetField(const std::string& fieldName) override;
  void SetField(const std::string& fieldName, const JavaValue& value) override;
  std::string ToString() const override { return m_ClassName; }

 private:
  const std::string m_ClassName;
  std::vector<std::pair<std::string, JavaValue>> m_Fields;
};

}  // namespace vg::platform
