// Tweens and audio from Lua: a sequence's timeline on the fake clock, kills, mixer fades and the
// argument errors a script gets.
#include "ScriptingTest.h"

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scenode.h"
#include "engine/tween/Tweens.h"

namespace vg::test {
namespace {

// Puts a node with an audio source, a mixer and a clip into Lua as globals. TearDown closes the
// state first, while the objects its globals refer to are still held by the fixture.
class TweenAudioBindingTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    state = std::make_unique<scripting::LuaState>();
    node = engine::Scenode::Create("Mover");
    source = node->AddComponent<engine::AudioSource>();
    mixer = engine::Object::Create<engine::AudioMixer>();
    // The parameter must be exposed before a script can read, set or fade it; a name that isn't
    // gives nil.
    mixer->m_ExposedParameters["MusicVolume"] = 0;
    clip = engine::Object::Create<engine::AudioClip>();
    lua().Global().Set("node", node.Get());
    lua().Global().Set("source", source);
    lua().Global().Set("mixer", mixer.Get());
    lua().Global().Set("clip", clip.Get());
  }

  void TearDown() override {
    state.reset();
    ScriptingTest::TearDown();
  }

  std::unique_ptr<scripting::LuaState> state;
  scripting::LuaState& lua() { return *state; }
  engine::Ref<engine::Scenode> node;
  engine::AudioSource* source = nullptr;
  engine::Ref<engine::AudioMixer> mixer;
  engine::Ref<engine::AudioClip> clip;
};

TEST_F(TweenAudioBindingTest, ASequenceRunsItsTimelineAndCallsBackIntoLua) {
  // The appended parts run one after the other: 1 s of movement, a callback that takes no time,
  // then 0.5 s of fading, 1.5 s in all.
  lua().DoString(R"(
    log = {}
    seq = Tweens.Sequence()
      :Append(Tweens.LocalMove(node, {x = 10, y = 0, z = 0}, 1):SetEase(Ease.Linear))
      :AppendCallback(function() log[#log + 1] = 'moved' end)
      :Append(Tweens.Volume(source, 0, 0.5))
      :OnComplete(function() log[#log + 1] = 'done' end)
  )",
               "sequence");
  EXPECT_EQ(Eval(lua(), "seq:Duration()"), "1.5");
  Frames(16);  // about half a second in
  EXPECT_NEAR(node->localPosition().x, 5.0f, 0.5f);
  EXPECT_EQ(Eval(lua(), "#log"), "0");
  // Together with the first 16 this makes 56 frames of about 1/30 s, more than 1.8 s and so past
  // the end.
  Frames(40);
  EXPECT_EQ(Eval(lua(), "table.concat(log, ',')"), "moved,done");
  // Compared exactly, since a finished tween must land on its end value whatever the frame lengths
  // add up to.
  EXPECT_EQ(node->localPosition().x, 10.0f);
  EXPECT_EQ(source->volume(), 0.0f);
  EXPECT_EQ(Eval(lua(), "seq:IsActive()"), "false");
}

TEST_F(TweenAudioBindingTest, KillingStopsWhereItIsUnlessAskedToComplete) {
  // The fade runs linearly from 0 to -80 in one second, so about half a second gives roughly -40,
  // and the bounds below leave room for the frame length.
  lua().DoString(R"(
    fade = Tweens.MixerFloat(mixer, 'MusicVolume', -80, 1):SetEase(Ease.Linear):SetUpdate(true)
    finished = false
    move = Tweens.LocalMove(node, {x = 4, y = 0, z = 0}, 1):OnComplete(function() finished = true end)
  )",
               "fade");
  Frames(16);
  float db = 0;
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
  EXPECT_LT(db, -30.0f);
  EXPECT_GT(db, -50.0f);
  // Kill without an argument leaves the fade's value where it is. Killing by node with true first
  // jumps to the end, which sets x to 4 and runs the completion callback. The count is 1, as the
  // fade works on the mixer and not on the node.
  lua().DoString("fade:Kill() n = Tweens.Kill(node, true)", "kill");
  EXPECT_EQ(Eval(lua(), "n"), "1");
  EXPECT_EQ(Eval(lua(), "finished"), "true");
  EXPECT_EQ(node->localPosition().x, 4.0f);
  Frames(20);
  float after = 0;
  mixer->GetFloat("MusicVolume", after);
  EXPECT_EQ(after, db);  // the killed fade stays where it was
  EXPECT_EQ(Eval(lua(), "Tweens.RunningCount()"), "0");
}

TEST_F(TweenAudioBindingTest, AudioSourcesAndMixersAreRecordedState) {
  // The flags are copied into globals right after each call, because Pause would otherwise hide
  // what Play did.
  lua().DoString(R"(
    source.clip = clip
    source.volume = 1.5
    source.loop = true
    source:Play()
    playing = source.isPlaying
    source:Pause()
    paused = source.isPaused
    ok = mixer:SetFloat('MusicVolume', AudioMixer.LinearToDecibel(0.5))
    missing = mixer:GetFloat('NoSuchParameter')
  )",
               "audio");
  EXPECT_EQ(source->volume(), 1.0f);  // clamped
  EXPECT_TRUE(source->loop());
  EXPECT_EQ(Eval(lua(), "playing and paused and ok"), "true");
  EXPECT_EQ(Eval(lua(), "missing"), "nil");
  // Half the amplitude is 20 * log10(0.5) = -6.02 decibels, stored and read back through the
  // mixer.
  EXPECT_EQ(Eval(lua(), "string.format('%.2f', mixer:GetFloat('MusicVolume'))"), "-6.02");
}

TEST_F(TweenAudioBindingTest, ScriptMistakesAreClearErrors) {
  // A chunk that must fail, and a part of the message it must fail with.
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"Tweens.LocalMove(node, {x = 1, y = 0, z = 0}, 1):Append(Tweens.Sequence())", "this tween is not a sequence"},
      {"Tweens.Sequence():Append(nil)", "a tween expected"},
      {"Tweens.Float(0, 1, -1, function() end)", "duration must be"},
      {"Tweens.Fade(node, 0, 1)", "a CanvasGroup, a Graphic or a SpriteRenderer expected"},
      {"Tweens.Float(0, 1, 1, function() end):SetEase(99)", "an Ease value expected"},
      {"Tweens.MoveX(node, 1, 1):SetLookAt(0.1)", "only a path tween"},
      {"Tweens.MoveX(node, 1, 1):SetUpdate(7)", "UpdateType"},
      {"Tweens.RotateQuaternion(node, {x = 0, y = 0, z = 0, w = 0}, 1)", "a non-zero quaternion expected"},
      {"Tweens.Counter(0, 1, 1, nil)", "a setter function expected"},
      {"Tweens.ManualUpdate(-1)", "0 or more"},
  };
  for (const Case& c : cases) {
    try {
      lua().DoString(c.chunk, "mistake");
      // Records the failure without throwing, so the catch below is not entered and the remaining
      // cases still run.
      ADD_FAILURE() << c.chunk << " did not fail";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.chunk << ": " << e.what();
    }
  }
  // Some chunks create a valid tween before their faulty call, such as MoveX before SetLookAt, and
  // those are cleared away here.
  engine::Tweens::KillAll();
}

}  // namespace
}  // namespace vg::test
