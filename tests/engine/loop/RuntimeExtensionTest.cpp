// Runtime extensions: one per type and runtime, made on first use, found only once made, and
// destroyed newest first at shutdown (a destructor reaching a gone extension makes it again).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

std::vector<std::string> g_Trace;

template <int N>
struct Numbered : RuntimeExtension {
  explicit Numbered(Runtime& r) : runtime(&r) { g_Trace.push_back("made " + std::to_string(N)); }
  ~Numbered() override { g_Trace.push_back("gone " + std::to_string(N)); }
  Runtime* runtime;
};

// Makes the first one while it is being made, and reaches the second one as it goes.
struct Dependent : RuntimeExtension {
  explicit Dependent(Runtime& r) : runtime(r) { r.Extension<Numbered<1>>(); }
  ~Dependent() override { g_Trace.push_back(runtime.FindExtension<Numbered<2>>() ? "2 found" : "2 gone"); }
  Runtime& runtime;
};

class RuntimeExtensionTest : public test::EngineTest {
 protected:
  void SetUp() override {
    test::EngineTest::SetUp();
    g_Trace.clear();
  }
};

TEST_F(RuntimeExtensionTest, OnePerTypeAndRuntimeMadeOnFirstUse) {
  EXPECT_EQ(runtime().FindExtension<Numbered<1>>(), nullptr);
  Numbered<1>& first = runtime().Extension<Numbered<1>>();
  EXPECT_EQ(&runtime().Extension<Numbered<1>>(), &first);
  EXPECT_EQ(runtime().FindExtension<Numbered<1>>(), &first);
  EXPECT_EQ(runtime().FindExtension<Numbered<2>>(), nullptr) << "another type is its own";
  {
    Runtime other;
    EXPECT_EQ(other.FindExtension<Numbered<1>>(), nullptr);
    Numbered<1>& theirs = other.Extension<Numbered<1>>();
    EXPECT_NE(&theirs, &first);
    EXPECT_EQ(theirs.runtime, &other);
  }
  EXPECT_EQ(runtime().FindExtension<Numbered<1>>(), &first) << "the other runtime's end left ours";
  EXPECT_EQ(g_Trace, (std::vector<std::string>{"made 1", "made 1", "gone 1"}));
}

TEST_F(RuntimeExtensionTest, ShutdownDestroysNewestFirstAndForgetsEach) {
  runtime().Extension<Numbered<2>>();
  runtime().Extension<Dependent>();  // makes Numbered<1> after Numbered<2>, before itself
  g_Trace.clear();
  ShutDownRuntime();
  EXPECT_EQ(g_Trace, (std::vector<std::string>{"2 found", "gone 1", "gone 2"}));
}

TEST_F(RuntimeExtensionTest, ADestructorFindsNoExtensionThatHasGone) {
  runtime().Extension<Dependent>();
  runtime().Extension<Numbered<2>>();  // newer, so it goes first
  g_Trace.clear();
  ShutDownRuntime();
  EXPECT_EQ(g_Trace, (std::vector<std::string>{"gone 2", "2 gone", "gone 1"}));
}

}  // namespace
}  // namespace vg::engine
