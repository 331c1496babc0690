#pragma once
// The input feed of the demo build, open to the scripts: the same calls the --input replay makes
// (touches and the mouse wheel), so a demo script can play a gesture. Only this program binds
// it; a shipped client has no such class and its scripts cannot forge touches.
//
//   DemoInput.BeginTouch(0, {x = 960, y = 540})
//   DemoInput.MoveTouch(0, {x = 900, y = 540})
//   DemoInput.EndTouch(0)
//   DemoInput.AddMouseScroll({x = 0, y = 1})

namespace vg::app {

// Binds the Lua class "DemoInput"; call after the client's own registration.
void BindDemoInputFeed();

}  // namespace vg::app
