#pragma once
// The base of every channel's login implementation. Java and SDK callbacks hand their results to
// the main thread with RunOnMainThread; OnUpdate (every frame, from the login system) runs them.

#include <functional>
#include <string>

#include "engine/threading/MainThreadDispatcher.h"

namespace vg::sdk {

class BaseLogin {
 public:
  virtual ~BaseLogin() = default;

  virtual void LoginIn(const std::string& providerId, bool needLogOut) = 0;
  virtual void OnStart() = 0;
  virtual void InitCallbacks() = 0;
  virtual void OnLateUpdate() {}
  virtual std::string GetLogoName() const { return m_logoName; }
  // Any thread.
  virtual void RunOnMainThread(std::function<void()> action) { m_MainThreadActions.Post(std::move(action)); }
  // Runs the queued actions in order, each guarded; one atomic load when none is queued.
  virtual void OnUpdate() { m_MainThreadActions.Drain(); }
  virtual std::string GetAreanID() const = 0;
  virtual std::string_view ClassName() const = 0;

  // Stores `value` under "LastSelectedLanguage" only when nothing is stored there.
  void InitLanguage(const std::string& value);

 protected:
  std::string arean_id = "default";
  std::string languageKey = "LastSelectedLanguage";
  std::string m_logoName = "login/textures/login_img_logo.png";

 private:
  engine::MainThreadDispatcher m_MainThreadActions;
};

}  // namespace vg::sdk
