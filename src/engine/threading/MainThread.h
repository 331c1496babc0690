#pragma once
// Which thread is the main thread (the one that runs the frame loop).
//
// The thread that calls SetMainThread() is the main thread; the client program calls it first
// thing in main(). Until someone has called it, IsMainThread() answers true on every thread, so
// single-threaded unit tests need no set-up; code that must refuse other threads only gets that
// protection once the program has recorded its main thread.

namespace vg::engine {

// Records the calling thread as the main thread (a later call moves it).
void SetMainThread();

// True on the recorded main thread, and on every thread while none is recorded.
bool IsMainThread();

}  // namespace vg::engine
