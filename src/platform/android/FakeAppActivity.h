#pragma once
// An activity stand-in that answers the notification-permission request from its own thread, as
// the system dialog does; installs itself while it lives.
//
//   FakeAppActivity activity;
//   activity.SetAnswer(FakeAppActivity::Answer::Denied);
//
// While it lives it is also the Java object in the engine player class's static field
// "currentActivity" (with the stand-in class "android.graphics.Rect"), answering the window
// calls of the keyboard measurement: getWindow(), the decor view's getWindowVisibleDisplayFrame
// from scripted frames, its size and system UI flags, and the "dimen" resources of "android".
// A Java object handed out fails like a released reference once the fake is gone.
//
//   activity.ScriptVisibleFrames({{0, 2400}, {0, 1600}});  // one frame per call, the last repeats

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android/AppActivity.h"
#include "platform/sdk/FakeSdkThread.h"

namespace vg::platform {

class FakeAppActivity final : public IAppActivity {
 public:
  enum class Answer { Granted, Denied, Ignored, None };

  FakeAppActivity();
  ~FakeAppActivity() override;
  FakeAppActivity(const FakeAppActivity&) = delete;
  FakeAppActivity& operator=(const FakeAppActivity&) = delete;

  void SetAuthorized(bool authorized) { m_Authorized = authorized; }
  void SetAnswer(Answer answer) { m_Answer = answer; }
  int RequestCount() const { return m_Requests; }
  int QueryCount() const { return m_Queries; }
  void WaitIdle() { m_Thread.WaitIdle(); }

  bool hasUserAuthorizedNotificationPermission() override;
  void requestNotificationPermission(std::shared_ptr<OnPermissionCallbackProxy> callback) override;
  // Throws JavaException while androidIdFails is set.
  std::string getAndroidId() override;
  std::shared_ptr<IJavaObject> getApplicationContext() override;
  // Keeps the listener (the foldable library registers it); throws while attachFails is set.
  void attachBriselListener(std::shared_ptr<JavaProxy> listener) override;
  // The listener attached last, or null.
  std::shared_ptr<JavaProxy> AttachedListener() const;
  int AttachCount() const { return m_Attaches; }

  // The Java side (main thread).
  struct VisibleFrame {
    int top = 0;
    int bottom = 0;
  };
  struct Window {
    bool windowFails = false;     // getWindow() throws
    bool noDecorView = false;     // getDecorView() answers null
    bool frameFails = false;      // getWindowVisibleDisplayFrame throws
    int decorWidth = 0;
    int decorHeight = 0;
    int systemUiVisibility = 0;
    bool flagsFail = false;       // getSystemUiVisibility throws
    // getIdentifier(name, "dimen", "android") answers an id per name (0 when missing) and
    // getDimensionPixelSize the value; a name listed in failingDimens throws.
    std::map<std::string, int> dimens;
    std::vector<std::string> failingDimens;
  };
  void ScriptVisibleFrames(std::vector<VisibleFrame> frames);
  // The frame the next call answers (used under the Java objects' lock); without a script the
  // whole decor view is visible.
  VisibleFrame NextFrame();
  Window& window() { return m_Window; }
  // The activity's Java object (what the player class's field holds).
  std::shared_ptr<IJavaObject> JavaActivity() const;
  // Java objects handed out by the fake (window, decor view, rectangles, resources) not yet
  // released; the activity object itself is not counted.
  int LiveJavaObjects() const;
  int FrameCalls() const;
  // The player class's field read fails while set.
  void SetCurrentActivityFieldFails(bool fails);

  // Set before other threads use the activity.
  std::string androidId;
  bool androidIdFails = false;
  bool attachFails = false;

 private:
  std::atomic<bool> m_Authorized{false};
  std::atomic<Answer> m_Answer{Answer::Granted};
  std::atomic<int> m_Requests{0};
  std::atomic<int> m_Queries{0};
  std::atomic<int> m_Attaches{0};
  mutable std::mutex m_ListenerMutex;
  std::shared_ptr<JavaProxy> m_Listener;
  FakeSdkThread m_Thread;

 public:
  struct JavaState;

 private:
  friend struct JavaState;
  Window m_Window;
  std::vector<VisibleFrame> m_Frames;
  std::size_t m_NextFrame = 0;
  std::shared_ptr<JavaState> m_State;
  std::shared_ptr<IJavaClass> m_PlayerClass;
  std::shared_ptr<IJavaClass> m_RectClass;
};

}  // namespace vg::platform
