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

}  // namespace vg::platform
