/*
 * Checks when ratio handlers are called: Add runs the installed starter, then calls the new
 * handler with the current ratio, and Raise calls the subscribed handlers even when the value is
 * unchanged.
 */
#include "engine/app/ScreenRatio.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::ScreenRatio;

// Each test installs its own starter; the one installed before (the UI's watcher) is put back.
class ScreenRatioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    s_Trace = &trace;
    // The starter captures nothing and reaches the trace through the static pointer, which is
    // therefore set first.
    m_Installed = ScreenRatio::SetWatcherStarter([] { s_Trace->push_back("start"); });
  }
  void TearDown() override {
    // Put back before the pointer is cleared, so this test's starter can no longer run and
    // dereference null.
    ScreenRatio::SetWatcherStarter(m_Installed);
    s_Trace = nullptr;
    EngineTest::TearDown();
  }
  ScreenRatio::Starter m_Installed = nullptr;
  static inline std::vector<std::string>* s_Trace = nullptr;
  std::vector<std::string> trace;
};

TEST_F(ScreenRatioTest, ANewHandlerStartsTheWatcherThenHearsTheCurrentRatioAtOnceAndEveryRaise) {
  ScreenRatio::Raise(0.5f);
  ScreenRatio::Add([this](float ratio) { trace.push_back("first " + std::to_string(ratio)); });
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "first 0.500000"}));
  trace.clear();
  ScreenRatio::Raise(0.5f);  // unchanged still raises
  ScreenRatio::Raise(2.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first 0.500000", "first 2.000000"}));
  EXPECT_FLOAT_EQ(ScreenRatio::value(), 2.0f);
}

TEST_F(ScreenRatioTest, AThrowingHandlerIsLoggedAndARemovedOneIsNotCalled) {
  ScreenRatio::Add([](float) { throw std::runtime_error("broken"); });
  const ScreenRatio::Handler removed = [this](float) { trace.push_back("removed"); };
  ScreenRatio::Add(removed);
  ScreenRatio::Remove(removed);
  ScreenRatio::Add([this](float) { trace.push_back("kept"); });
  // Add calls a handler at once, so the trace already holds an entry from the removed one; only
  // the raise below is to be judged.
  trace.clear();
  ScreenRatio::Raise(1.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"kept"}));
  // At the immediate call and at the raise.
  EXPECT_EQ(logs->Count("ScreenRatio.Changed handler error: broken"), 2);
}

}  // namespace
}  // namespace vg::test
