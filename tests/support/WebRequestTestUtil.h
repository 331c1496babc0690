#pragma once
// Frame stepping for tests of web requests: each frame first waits a few real milliseconds for
// socket activity (never for a time-out, which runs on the fake clock), then advances the fake
// clock by `dt` and runs the frame.
//
//   auto request = engine::WebRequest::Get(http.Url("/"));
//   request->Send();
//   ASSERT_TRUE(RunUntilDone(clock, request));

#include <functional>
#include <memory>

#include "engine/net/WebRequest.h"
#include "engine/time/Clock.h"

namespace vg::test {

constexpr int kDefaultMaxFrames = 2000;
constexpr int kActivityWaitMs = 5;

// Steps frames until `done` holds (checked before each frame); false when maxFrames ran out.
bool RunFramesUntil(engine::FakeClock& clock, const std::function<bool()>& done,
                    int maxFrames = kDefaultMaxFrames, double dt = 1.0 / 30.0);

bool RunUntilDone(engine::FakeClock& clock, const std::shared_ptr<engine::WebRequest>& request,
                  int maxFrames = kDefaultMaxFrames, double dt = 1.0 / 30.0);

}  // namespace vg::test
