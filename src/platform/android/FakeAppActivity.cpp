#include "platform/android/FakeAppActivity.h"

#include <algorithm>
#include <functional>

#include "platform/android/JavaBridge.h"

namespace vg::platform {

// What the Java objects of the fake share: the fake while it lives (nullptr after), the count
// of live objects and the field failure switch.
struct FakeAppActivity::JavaState {
  // Recursive: a method creates the objects it answers with under the same lock.
  std::recursive_mutex mutex;
  FakeAppActivity* owner = nullptr;
  int liveObjects = 0;
  int frameCalls = 0;
  bool fieldFails = false;
  // The activity object holds the state in turn, so the two would keep each other alive if this
  // reference were never dropped.
  std::shared_ptr<IJavaObject> activity;

  // Call with the mutex held: the destructor needs it to clear the owner, so the reference stays
  // valid until the lock is released.
  FakeAppActivity& Owner() {
    if (owner == nullptr) throw JavaException("java.lang.IllegalStateException: the activity is gone");
    return *owner;
  }
};

namespace {
using State = FakeAppActivity::JavaState;
using Handler = std::function<JavaValue(State&, const std::string&, const std::vector<JavaValue>&)>;

// A Java object of the fake: its methods run under the state's lock.
class FakeObject final : public IJavaObject {
 public:
  FakeObject(std::shared_ptr<State> state, std::string className, Handler handler, bool counted)
      : m_State(std::move(state)), m_ClassName(std::move(className)), m_Handler(std::move(handler)), m_Counted(counted) {
    // The activity object is made uncounted, so LiveJavaObjects() reads 0 once callers have
    // released the rest.
    if (!m_Counted) return;
    std::lock_guard lock(m_State->mutex);
    ++m_State->liveObjects;
  }
  ~FakeObject() override {
    if (!m_Counted) return;
    // m_State is destroyed only after this body, so the mutex outlives the lock even if this
    // object held the last reference.
    std::lock_guard lock(m_State->mutex);
    --m_State->liveObjects;
  }
  JavaValue CallMethod(const std::string& methodName, const std::vector<JavaValue>& args) override {
    std::lock_guard lock(m_State->mutex);
    return m_Handler(*m_State, methodName, args);
  }
  std::string ToString() const override { return m_ClassName; }

 private:
  std::shared_ptr<State> m_State;
  const std::string m_ClassName;
  Handler m_Handler;
  const bool m_Counted;
};

JavaException NoMethod(const std::string& className, const std::string& method) {
  // Returned, not thrown: with the throw at the caller, a function can end there without a return
  // value.
  return JavaException("java.lang.NoSuchMethodError: " + className + "." + method);
}

std::shared_ptr<IJavaObject> MakeObject(const std::shared_ptr<State>& state, std::string className, Handler handler) {
  return std::make_shared<FakeObject>(state, std::move(className), std::move(handler), true);
}

JavaValue DecorView(const std::shared_ptr<State>& state, State& s, const std::string& method,
                    const std::vector<JavaValue>& args) {
  // Reads the window values at call time, so a test can change them between two calls on the same
  // view.
  FakeAppActivity::Window& w = s.Owner().window();
  if (method == "getWindowVisibleDisplayFrame") {
    // Counted before the failure checks, so FrameCalls() includes calls that threw.
    ++s.frameCalls;
    if (w.frameFails) throw JavaException("android.view.WindowManager$BadTokenException: no window token");
    // A wrong number of arguments is treated like a null rectangle.
    auto rect = args.size() == 1 ? JavaObject(args[0], "rect") : nullptr;
    if (!rect) throw JavaException("java.lang.NullPointerException: rect");
    (void)state;
    // Taken after the checks, so a call that throws uses up no scripted frame.
    FakeAppActivity::VisibleFrame frame = s.Owner().NextFrame();
    // The caller's rectangle is filled in place; left is not written and stays 0 in a new Rect.
    rect->SetField("top", frame.top);
    rect->SetField("bottom", frame.bottom);
    rect->SetField("right", w.decorWidth);
    return std::monostate{};
  }
  if (method == "getWidth") return w.decorWidth;
  if (method == "getHeight") return w.decorHeight;
  if (method == "getSystemUiVisibility") {
    if (w.flagsFail) throw JavaException("java.lang.IllegalStateException: view detached");
    return w.systemUiVisibility;
  }
  throw NoMethod("com.android.internal.policy.DecorView", method);
}

// The ids of the "dimen" resources: their index in the map plus one.
JavaValue Resources(State& s, const std::string& method, const std::vector<JavaValue>& args) {
  FakeAppActivity::Window& w = s.Owner().window();
  // Asked only by getIdentifier, so a listed name fails at the lookup, not at the size read.
  auto failing = [&](const std::string& name) {
    return std::find(w.failingDimens.begin(), w.failingDimens.end(), name) != w.failingDimens.end();
  };
  if (method == "getIdentifier") {
    const auto* name = args.size() == 3 ? std::get_if<std::string>(&args[0]) : nullptr;
    const auto* kind = args.size() == 3 ? std::get_if<std::string>(&args[1]) : nullptr;
    const auto* package = args.size() == 3 ? std::get_if<std::string>(&args[2]) : nullptr;
    if (name == nullptr || kind == nullptr || package == nullptr) throw NoMethod("android.content.res.Resources", method);
    if (failing(*name)) throw JavaException("android.content.res.Resources$NotFoundException: " + *name);
    // 0 is Android's answer for an unknown resource. A failing name has already thrown above,
    // whatever its type and package.
    if (*kind != "dimen" || *package != "android") return 0;
    // The map is sorted by name: with navigation_bar_height and status_bar_height set, their ids
    // are 1 and 2. Adding or removing a name can shift the others, so an id must be looked up
    // again after such a change.
    int id = 1;
    for (const auto& entry : w.dimens) {
      if (entry.first == *name) return id;
      ++id;
    }
    return 0;
  }
  if (method == "getDimensionPixelSize") {
    // A wrong argument count becomes id 0, which no entry has, and so ends in the exception below.
    const int id = args.size() == 1 ? JavaInt(args[0], "id") : 0;
    int index = 1;
    for (const auto& entry : w.dimens) {
      if (index++ == id) return entry.second;
    }
    throw JavaException("android.content.res.Resources$NotFoundException: Resource ID #" + std::to_string(id));
  }
  throw NoMethod("android.content.res.Resources", method);
}

// The engine player class: its static field "currentActivity".
class PlayerClass final : public IJavaClass {
 public:
  explicit PlayerClass(std::shared_ptr<State> state) : m_State(std::move(state)) {}
  JavaValue CallStatic(const std::string& methodName, const std::vector<JavaValue>&) override {
    throw NoMethod(JavaBridge::kPlayerClassName, methodName);
  }
  JavaValue GetStaticField(const std::string& fieldName) override {
    std::lock_guard lock(m_State->mutex);
    // The class object can be held past the fake's end; the field is then reported as missing, not
    // as null.
    if (fieldName != JavaBridge::kCurrentActivityField || m_State->owner == nullptr) {
      throw JavaException("java.lang.NoSuchFieldError: " + fieldName);
    }
    if (m_State->fieldFails) throw JavaException("java.lang.UnsatisfiedLinkError: player not loaded");
    return m_State->activity;
  }

 private:
  std::shared_ptr<State> m_State;
};

// "android.graphics.Rect": a new rectangle is its four fields, counted as a live object.
class RectClass final : public IJavaClass {
 public:
  explicit RectClass(std::shared_ptr<State> state) : m_State(std::move(state)) {}
  JavaValue CallStatic(const std::string& methodName, const std::vector<JavaValue>&) override {
    throw NoMethod("android.graphics.Rect", methodName);
  }
  std::shared_ptr<IJavaObject> NewObject(const std::vector<JavaValue>& args) override {
    if (!args.empty()) throw NoMethod("android.graphics.Rect", "<init>");
    struct CountedRect final : IJavaObject {
      explicit CountedRect(std::shared_ptr<State> state) : state(std::move(state)) {
        // The parameter of the same name has been moved from, so the member has to be reached
        // through this.
        std::lock_guard lock(this->state->mutex);
        ++this->state->liveObjects;
      }
      ~CountedRect() override {
        std::lock_guard lock(state->mutex);
        --state->liveObjects;
      }
      JavaValue CallMethod(const std::string& m, const std::vector<JavaValue>& a) override { return fields.CallMethod(m, a); }
      JavaValue GetField(const std::string& f) override { return fields.GetField(f); }
      void SetField(const std::string& f, const JavaValue& v) override { fields.SetField(f, v); }
      std::string ToString() const override { return fields.ToString(); }
      std::shared_ptr<State> state;
      JavaFieldObject fields{"android.graphics.Rect", {{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}};
    };
    return std::make_shared<CountedRect>(m_State);
  }

 private:
  std::shared_ptr<State> m_State;
};
}  // namespace

FakeAppActivity::FakeAppActivity() : m_State(std::make_shared<JavaState>()) {
  // Set before the classes are installed, so a call that finds them also finds the owner.
  m_State->owner = this;
  // The object running a handler owns the state, so lock() succeeds during a call.
  std::weak_ptr<JavaState> weak = m_State;
  m_State->activity = std::make_shared<FakeObject>(
      m_State, "com.brisel.player.BriselPlayerActivity",
      [weak](State& s, const std::string& method, const std::vector<JavaValue>&) -> JavaValue {
        auto state = weak.lock();
        // Looked up before the name is compared: after the fake's end even an unknown method
        // reports the activity as gone.
        FakeAppActivity& owner = s.Owner();
        if (method == "getWindow") {
          if (owner.m_Window.windowFails) throw JavaException("java.lang.IllegalStateException: no window");
          // Each call answers a new counted object: two windows kept by the caller add 2 to
          // LiveJavaObjects().
          return MakeObject(state, "com.android.internal.policy.PhoneWindow",
                            [weak](State& ws, const std::string& m, const std::vector<JavaValue>&) -> JavaValue {
                              if (m != "getDecorView") throw NoMethod("android.view.Window", m);
                              // Java null travels as monostate; no object is made or counted.
                              if (ws.Owner().m_Window.noDecorView) return std::monostate{};
                              auto st = weak.lock();
                              return MakeObject(st, "com.android.internal.policy.DecorView",
                                                [weak](State& ds, const std::string& dm, const std::vector<JavaValue>& da) {
                                                  return DecorView(weak.lock(), ds, dm, da);
                                                });
                            });
        }
        if (method == "getResources") {
          return MakeObject(state, "android.content.res.Resources",
                            [](State& rs, const std::string& m, const std::vector<JavaValue>& a) { return Resources(rs, m, a); });
        }
        throw NoMethod("com.brisel.player.BriselPlayerActivity", method);
      },
      false);
  m_PlayerClass = std::make_shared<PlayerClass>(m_State);
  m_RectClass = std::make_shared<RectClass>(m_State);
  JavaClasses::Install(JavaBridge::kPlayerClassName, m_PlayerClass);
  JavaClasses::Install("android.graphics.Rect", m_RectClass);
  AppActivity::Install(this);
}

FakeAppActivity::~FakeAppActivity() {
  // Each registration is removed only while it is still this fake's own, so a fake created later
  // keeps its place.
  if (AppActivity::Current() == this) AppActivity::Install(nullptr);
  if (JavaClasses::Find(JavaBridge::kPlayerClassName) == m_PlayerClass) JavaClasses::Install(JavaBridge::kPlayerClassName, nullptr);
  if (JavaClasses::Find("android.graphics.Rect") == m_RectClass) JavaClasses::Install("android.graphics.Rect", nullptr);
  {
    // Waits for a Java call in progress; later calls on surviving objects throw in Owner().
    std::lock_guard lock(m_State->mutex);
    m_State->owner = nullptr;
    m_State->activity.reset();  // the activity object holds the state
  }
  // Posted answers use this fake, so they must finish before its members go. The lock is already
  // released, since a callback may call Java objects that need it.
  m_Thread.WaitIdle();
}

FakeAppActivity::VisibleFrame FakeAppActivity::NextFrame() {
  if (m_Frames.empty()) return VisibleFrame{0, m_Window.decorHeight};
  // With the frames {0, 2400} and {0, 1600}, the first call reads index 0 and the second index 1.
  // m_NextFrame then stays at 2, and the min keeps giving index 1.
  const VisibleFrame frame = m_Frames[std::min(m_NextFrame, m_Frames.size() - 1)];
  if (m_NextFrame < m_Frames.size()) ++m_NextFrame;
  return frame;
}

void FakeAppActivity::ScriptVisibleFrames(std::vector<VisibleFrame> frames) {
  std::lock_guard lock(m_State->mutex);
  m_Frames = std::move(frames);
  // The new script starts at its first frame; an empty one makes the whole decor view visible
  // again.
  m_NextFrame = 0;
}

std::shared_ptr<IJavaObject> FakeAppActivity::JavaActivity() const {
  std::lock_guard lock(m_State->mutex);
  // Does not go through the player class, so the field failure switch has no effect here.
  return m_State->activity;
}

int FakeAppActivity::LiveJavaObjects() const {
  std::lock_guard lock(m_State->mutex);
  return m_State->liveObjects;
}

int FakeAppActivity::FrameCalls() const {
  std::lock_guard lock(m_State->mutex);
  return m_State->frameCalls;
}

void FakeAppActivity::SetCurrentActivityFieldFails(bool fails) {
  std::lock_guard lock(m_State->mutex);
  m_State->fieldFails = fails;
}

bool FakeAppActivity::hasUserAuthorizedNotificationPermission() {
  ++m_Queries;
  return m_Authorized;
}

void FakeAppActivity::requestNotificationPermission(std::shared_ptr<OnPermissionCallbackProxy> callback) {
  ++m_Requests;
  // Read once per request: a SetAnswer() made before the thread gets to run changes only later
  // requests.
  const Answer answer = m_Answer;
  if (!callback || answer == Answer::None) return;
  // The lambda shares ownership of the callback, so the requester may drop its own reference at
  // once.
  m_Thread.Post([this, callback, answer] {
    switch (answer) {
      case Answer::Granted:
        // Set first, so a permission query made inside onGranted() already answers true. The other
        // answers leave the flag as it was.
        m_Authorized = true;
        callback->onGranted();
        break;
      case Answer::Denied: callback->onDenied(); break;
      case Answer::Ignored: callback->onIgnored(); break;
      case Answer::None: break;
    }
  });
}

std::string FakeAppActivity::getAndroidId() {
  if (androidIdFails) {
    throw JavaException("java.lang.SecurityException: settings unavailable\n\tat android.provider.Settings$Secure.getString");
  }
  return androidId;
}

namespace {
// Good only for being passed on and printed: its methods throw. It needs no state, so it can
// outlive the fake, and LiveJavaObjects() does not count it.
class FakeContext final : public IJavaObject {
 public:
  JavaValue CallMethod(const std::string& methodName, const std::vector<JavaValue>&) override {
    throw JavaException("java.lang.NoSuchMethodError: Context." + methodName);
  }
  std::string ToString() const override { return "android.app.Application"; }
};
}  // namespace

std::shared_ptr<IJavaObject> FakeAppActivity::getApplicationContext() {
  return std::make_shared<FakeContext>();
}

void FakeAppActivity::attachBriselListener(std::shared_ptr<JavaProxy> listener) {
  // Failed attempts count too; they leave the listener attached earlier in place.
  ++m_Attaches;
  if (attachFails) throw JavaException("java.lang.NoSuchMethodError: attachBriselListener");
  std::lock_guard lock(m_ListenerMutex);
  m_Listener = std::move(listener);
}

std::shared_ptr<JavaProxy> FakeAppActivity::AttachedListener() const {
  std::lock_guard lock(m_ListenerMutex);
  // The copy shares ownership, so the listener can be called without the lock and survives a later
  // attach.
  return m_Listener;
}

}  // namespace vg::platform
