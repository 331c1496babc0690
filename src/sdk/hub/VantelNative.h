#pragma once
// The hub's back ends: on the publisher's Android channel the SDK's Java class, elsewhere a
// stand-in that is never available.

#include <memory>
#include <string>
#include <vector>

#include "platform/android/JavaInterop.h"

namespace vg::sdk {

using JavaArgs = std::vector<platform::JavaValue>;

class IVantelNative {
 public:
  virtual ~IVantelNative() = default;
  virtual bool IsAvailable() const = 0;
  virtual bool TryRegister() = 0;
  virtual void CallStatic(const std::string& methodName, const JavaArgs& args) = 0;
  // The string result of a call; empty text when skipped or failed.
  virtual std::string CallStaticString(const std::string& methodName, const JavaArgs& args) = 0;
};

class VantelAndroidNative final : public IVantelNative {
 public:
  bool IsAvailable() const override { return true; }
  bool TryRegister() override;
  void CallStatic(const std::string& methodName, const JavaArgs& args) override;
  std::string CallStaticString(const std::string& methodName, const JavaArgs& args) override;

 private:
  std::shared_ptr<platform::IJavaClass> GetVantel();

  std::shared_ptr<platform::JavaProxy> _bridge;
  std::shared_ptr<platform::IJavaClass> m_Vantel;
};

class VantelDefaultNative final : public IVantelNative {
 public:
  bool IsAvailable() const override { return false; }
  bool TryRegister() override;
  void CallStatic(const std::string& methodName, const JavaArgs& args) override;
  std::string CallStaticString(const std::string& methodName, const JavaArgs& args) override;
};

}  // namespace vg::sdk
