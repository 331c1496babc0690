#include "platform/android/JavaInterop.h"

#include <map>
#include <mutex>

namespace vg::platform {
namespace {

std::mutex s_Mutex;
std::map<std::string, std::shared_ptr<IJavaClass>, std::less<>>& Classes() {
  static std::map<std::string, std::shared_ptr<IJavaClass>, std::less<>> classes;
  return classes;
}

}  // namespace

std::string JavaValueText(const JavaValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(int v) const { return std::to_string(v); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const std::shared_ptr<JavaProxy>& v) const {
      return v ? std::string(v->InterfaceName()) : std::string("null");
    }
    std::string operator()(const std::shared_ptr<IJavaObject>& v) const {
      return v ? v->ToString() : std::string("null");
    }
  };
  return std::visit(Visitor{}, value);
}

std::shared_ptr<IJavaClass> JavaClasses::Find(const std::string& className) {
  std::lock_guard lock(s_Mutex);
  auto it = Classes().find(className);
  return it == Classes().end() ? nullptr : it->second;
}

void JavaClasses::Install(const std::string& className, std::shared_ptr<IJavaClass> javaClass) {
  std::lock_guard lock(s_Mutex);
  if (javaClass) {
    Classes()[className] = std::move(javaClass);
  } else {
    Classes().erase(className);
  }
}

std::shared_ptr<IJavaClass> JavaClasses::Require(const std::string& className) {
  auto found = Find(className);
  if (!found) throw JavaException("java.lang.ClassNotFoundException: " + className);
  return found;
}

std::string JavaFailureReport(const std::exception& failure) {
  const std::string text = failure.what();
  const std::size_t end = text.find('\n');
  if (end == std::string::npos) return text + "\n(no stack trace)";
  return text;
}

int JavaInt(const JavaValue& value, std::string_view what) {
  if (const int* v = std::get_if<int>(&value)) return *v;
  throw JavaException("java.lang.ClassCastException: " + std::string(what) + " is not an int (" +
                      JavaValueText(value) + ")");
}

std::shared_ptr<IJavaObject> JavaObject(const JavaValue& value, std::string_view what) {
  if (std::holds_alternative<std::monostate>(value)) return nullptr;
  if (const auto* v = std::get_if<std::shared_ptr<IJavaObject>>(&value)) return *v;
  throw JavaException("java.lang.ClassCastException: " + std::string(what) + " is not an object (" +
                      JavaValueText(value) + ")");
}

JavaFieldObject::JavaFieldObject(std::string className, std::vector<std::pair<std::string, JavaValue>> fields)
    : m_ClassName(std::move(className)), m_Fields(std::move(fields)) {}

JavaValue JavaFieldObject::CallMethod(const std::string& methodName, const std::vector<JavaValue>&) {
  throw JavaException("java.lang.NoSuchMethodError: " + m_ClassName + "." + methodName);
}

JavaValue JavaFieldObject::GetField(const std::string& fieldName) {
  for (const auto& [name, value] : m_Fields) {
    if (name == fieldName) return value;
  }
  throw JavaException("java.lang.NoSuchFieldError: " + m_ClassName + "." + fieldName);
}

void JavaFieldObject::SetField(const std::string& fieldName, const JavaValue& value) {
  for (auto& [name, held] : m_Fields) {
    if (name == fieldName) {
      held = value;
      return;
    }
  }
  throw JavaException("java.lang.NoSuchFieldError: " + m_ClassName + "." + fieldName);
}

}  // namespace vg::platform
