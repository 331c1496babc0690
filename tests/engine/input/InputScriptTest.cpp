/*
 * Parses input scripts from text and plays one through the engine's input. The first test looks
 * only at the parse result, the events kept and the problems listed by line; the second feeds
 * events frame by frame and reads them back through Input after each step.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::InputScript;
using engine::Vector2;

class InputScriptTest : public EngineTest {};

TEST_F(InputScriptTest, BadLinesAreRefusedWithTheirNumberAndTheRestKept) {
  struct Row {
    const char* line;
    bool kept;
  };
  // Several rows sit on either side of a limit: touch 31 is kept and 32 refused, button 2 is kept
  // and 3 refused.
  const Row rows[] = {
      {"0 touch 0 down 10 20", true},
      {"  # a comment", true},  // skipped, not refused
      {"", true},
      {"3 touch 31 move 1.5 -2", true},
      {"4 touch 0 up", true},
      {"4 touch 1 cancel", true},
      {"5 mouse 100 200", true},
      {"5 button 2 down", true},
      {"6 key Escape tap", true},
      {"6 key Space down", true},
      {"-1 touch 0 down 1 1", false},
      {"x touch 0 down 1 1", false},
      {"1 touch 32 down 1 1", false},
      {"1 touch 0 down 1", false},
      {"1 touch 0 down 1 nan", false},
      {"1 touch 0 down 1 1e9", false},
      {"1 touch 0 up 5", false},
      {"1 touch 0 wiggle", false},
      {"1 button 3 down", false},
      {"1 button 0 pressed", false},
      {"1 key Meta down", false},
      {"1 jump", false},
      {"1", false},
      {"100000001 mouse 1 1", false},
  };
  std::string text;
  for (const Row& row : rows) text += std::string(row.line) + "\n";
  text += "2 mouse " + std::string(300, '1') + " 1\n";  // too long
  const InputScript script = InputScript::Parse(text);
  std::size_t problem = 0;
  // Walks rows and problems together: problems are expected in line order, so the index moves on
  // only at a refused row.
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (rows[i].kept) continue;
    ASSERT_LT(problem, script.problems().size()) << rows[i].line;
    EXPECT_EQ(script.problems()[problem].line, i + 1) << rows[i].line;
    EXPECT_FALSE(script.problems()[problem].reason.empty());
    ++problem;
  }
  // The one extra problem is the overlong line added after the rows.
  ASSERT_EQ(script.problems().size(), problem + 1);
  EXPECT_EQ(script.problems().back().line, std::size(rows) + 1);
  // Ten rows are kept, but the comment and the blank line make no event; the tap counts as one.
  EXPECT_EQ(script.events().size(), 8u);
}

TEST_F(InputScriptTest, EventsAreFedRightBeforeTheirFrameInFileOrder) {
  // The frame 2 line comes first, so events must be picked by frame number and not by their place
  // in the text.
  InputScript script = InputScript::Parse(
      "2 touch 0 up\n"
      "0 touch 0 down 10 20\n"
      "1 touch 0 move 30 20\n"
      "1 key Space tap\n"
      "1 mouse 5 6\n"
      "1 button 0 down\n");
  for (long long frame = 0; frame < 3; ++frame) {
    // Feed comes before Step so that the step of this frame already sees the events.
    script.Feed(frame);
    Step();
    if (frame == 0) {
      ASSERT_EQ(Input::touchCount(), 1);
      EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));
    } else if (frame == 1) {
      EXPECT_EQ(Input::GetTouch(0).position, Vector2(30, 20));
      EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Space));
      EXPECT_EQ(Input::mousePosition(), Vector2(5, 6));
      EXPECT_TRUE(Input::GetMouseButtonDown(0));
    } else {
      // The lifted touch can still be read in the frame of its release.
      EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    }
  }
}

}  // namespace
}  // namespace vg::test
