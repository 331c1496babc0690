#pragma once
// The proxy of the app activity's login callback "com.mrkt.qd.OnLogInCallback" (called on a
// Java thread): it only forwards to its login implementation, which moves the result to the main
// thread. OnSuccess does nothing here; a store login's own bridge builds its model.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/android/JavaInterop.h"
#include "sdk/login/LoginInterfaces.h"

namespace vg::sdk {

class IJavaBridge {
 public:
  virtual ~IJavaBridge() = default;
  virtual void OnSuccess(std::shared_ptr<platform::IJavaObject> user) = 0;
  virtual void OnCancel() = 0;
  virtual void OnError(std::shared_ptr<platform::IJavaObject> error) = 0;
};

template <class T>
class BaseJavaBridge : public platform::JavaProxy, public IJavaBridge {
 public:
  static constexpr const char* kInterfaceName = "com.mrkt.qd.OnLogInCallback";

  explicit BaseJavaBridge(T* login = nullptr) : m_login(login) {}
  std::string_view InterfaceName() const override { return kInterfaceName; }

  void OnSuccess(std::shared_ptr<platform::IJavaObject>) override {}
  void OnCancel() override {
    if (m_login) m_login->OnLogInCancel();
  }
  void OnError(std::shared_ptr<platform::IJavaObject> error) override {
    if (!m_login) return;
    std::string message;
    if (error) {
      platform::JavaValue value = error->CallMethod("getMessage", {});
      if (const auto* text = std::get_if<std::string>(&value)) message = *text;
    }
    m_login->OnLogInError(std::runtime_error(message));
  }

 protected:
  T* m_login;
};

}  // namespace vg::sdk
