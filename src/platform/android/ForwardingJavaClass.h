#pragma once
// A Java class stand-in for fakes: static calls go to the fake's handler until the fake detaches
// it (in its destructor); a call after that fails as a missing class would, even when a caller
// still holds the class. Any thread.
//
//   m_Class = std::make_shared<ForwardingJavaClass>(kClassName, [this](auto& method, auto& args) {
//     return OnCall(method, args);
//   });
//   JavaClasses::Install(kClassName, m_Class);

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/JavaInterop.h"

namespace vg::platform {

class ForwardingJavaClass final : public IJavaClass {
 public:
  using Handler = std::function<JavaValue(const std::string& methodName, const std::vector<JavaValue>& args)>;

  ForwardingJavaClass(std::string className, Handler handler)
      : m_ClassName(std::move(className)), m_Handler(std::move(handler)) {}

  JavaValue CallStatic(const std::string& methodName, const std::vector<JavaValue>& args) override {
    std::lock_guard lock(m_Mutex);
    if (!m_Handler) throw JavaException("java.lang.NoClassDefFoundError: " + m_ClassName);
    return m_Handler(methodName, args);
  }
  // Waits for a call in progress; later calls fail.
  void Detach() {
    std::lock_guard lock(m_Mutex);
    m_Handler = nullptr;
  }

 private:
  std::mutex m_Mutex;
  const std::string m_ClassName;
  Handler m_Handler;
};

}  // namespace vg::platform
