#pragma once
// A plain object created on first access: `class NetHandler : public Singleton<NetHandler>`.
// Main thread: first access, creation and UnInitialize belong to it.

#include <memory>

namespace vg::core {

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  // Creates the instance on first access; the instance is stored before Initialize runs, so a
  // use of Instance() inside Initialize returns the same object.
  static T& Instance() {
    if (!s_Instance) {
      s_Instance.reset(new T());
      s_Instance->Initialize();
    }
    return *s_Instance;
  }
  static bool initialized() { return static_cast<bool>(s_Instance); }
  // Clears and forgets the instance; the next Instance() creates a new one. The instance is
  // forgotten only once Clear() has returned: when Clear() throws, the error reaches the caller
  // and the instance stays (a worker may still be using it). An UnInitialize reached from inside
  // Clear does nothing.
  static void UnInitialize() {
    if (!s_Instance || s_Clearing) return;
    s_Clearing = true;
    try {
      s_Instance->Clear();
    } catch (...) {
      s_Clearing = false;
      throw;
    }
    s_Clearing = false;
    s_Instance.reset();
  }

  virtual void Initialize() {}
  virtual void Clear() {}

 protected:
  Singleton() = default;

 private:
  static inline std::unique_ptr<T> s_Instance;
  static inline bool s_Clearing = false;
};

}  // namespace vg::core
