/*
 * Steps the current runtime until a condition holds or the frames run out; RunUntilDone is the
 * same loop with a request's IsDone as the condition.
 */
#include "support/WebRequestTestUtil.h"

#include "engine/loop/Runtime.h"
#include "engine/net/WebRequestDriver.h"

namespace vg::test {

bool RunFramesUntil(engine::FakeClock& clock, const std::function<bool()>& done, int maxFrames,
                    double dt) {
  engine::Runtime& runtime = engine::Runtime::Current();
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    runtime.Extension<engine::WebRequestDriver>().WaitForActivity(kActivityWaitMs);
    clock.Advance(dt);
    runtime.RunFrame();
  }
  // The last frame may have finished the work, so the condition is checked once more.
  return done();
}

bool RunUntilDone(engine::FakeClock& clock, const std::shared_ptr<engine::WebRequest>& request,
                  int maxFrames, double dt) {
  return RunFramesUntil(clock, [&] { return request->IsDone(); }, maxFrames, dt);
}

}  // namespace vg::test
