// Signals: emitters on a signal track reach the receiver on the bound node once per pass, also
// when a frame jumps over them; a loop wrap is a new pass, a jump back re-arms, retroactive and
// emit-once emitters; the timeline's own markers reach the director's node; reactions configured
// in a scene document.
#include "engine/timeline/Signals.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Messages.h"
#include "engine/scene/SceneFile.h"
#include "engine/timeline/TimelineTestSupport.h"

namespace vg::test {
namespace {

using engine::DirectorWrapMode;
using engine::Ref;
using engine::SignalAsset;
using engine::SignalEmitter;

class SignalsTest : public TimelineTest {
 protected:
  void SetUp() override {
    TimelineTest::SetUp();
    timeline->SetFixedDuration(3.0);
    receiverNode = engine::Scenode::Create("Receiver");
    receiver = receiverNode->AddComponent<engine::SignalReceiver>();
    signals = timeline->CreateTrack<engine::SignalTrack>("Signals");
    director->SetGenericBinding(signals, receiver);
    for (double time : {0.5, 1.0, 2.0}) Emit(*signals, time);
  }
  // An emitter at `time` with a signal of its own, heard by the receiver.
  SignalEmitter* Emit(engine::TrackAsset& track, double time) {
    Ref<SignalAsset> asset = engine::Object::Create<SignalAsset>();
    SignalEmitter* emitter = track.CreateMarker<SignalEmitter>(time);
    emitter->asset = asset;
    receiver->AddReaction(asset)->AddListener([this, time] { ++heard[time]; });
    return emitter;
  }
  std::map<double, int> Heard() const { return heard; }

  Ref<engine::Scenode> receiverNode;
  engine::SignalReceiver* receiver = nullptr;
  engine::SignalTrack* signals = nullptr;
  std::map<double, int> heard;
};

TEST_F(SignalsTest, SignalsFireOncePerPass) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::map<double, int> expected;
  };
  const std::vector<Case> cases = {
      {"a pass in small frames", [this] { Frames(40, 0.1); }, {{0.5, 1}, {1.0, 1}, {2.0, 1}}},
      {"frames that jump over two signals",
       [this] {
         Step(0.1);
         director->playableGraph().GetRootPlayable(0).SetSpeed(12.0);  // 1.2 s a frame
         Frames(4, 0.1);
       },
       {{0.5, 1}, {1.0, 1}, {2.0, 1}}},
      {"two loop passes",
       [this] {
         director->SetExtrapolationMode(DirectorWrapMode::Loop);
         Frames(60, 0.1);  // to 5.9
       },
       {{0.5, 2}, {1.0, 2}, {2.0, 2}}},
      {"a wrap inside one big frame",
       [this] {
         director->SetExtrapolationMode(DirectorWrapMode::Loop);
         Frames(22, 0.1);  // to 2.1: the first pass's three
         director->playableGraph().GetRootPlayable(0).SetSpeed(15.0);
         Step(0.1);  // 2.1 + 1.5 = 3.6: wraps to 0.6
       },
       {{0.5, 2}, {1.0, 1}, {2.0, 1}}},
      {"a jump back re-arms what it passes",
       [this] {
         Frames(13, 0.1);  // to 1.2
         director->SetTime(0.7);
         Frames(40, 0.1);
       },
       {{0.5, 1}, {1.0, 2}, {2.0, 1}}},
      {"a jump forward skips", [this] { Step(0.1); director->SetTime(1.5); Frames(40, 0.1); }, {{0.5, 0}, {1.0, 0}, {2.0, 1}}},
      {"a manual evaluate sends what it reached",
       [this] {
         director->SetTimeUpdateMode(engine::DirectorUpdateMode::Manual);
         director->SetTime(1.0);
         director->Evaluate();
         director->Evaluate();
       },
       {{0.5, 0}, {1.0, 1}, {2.0, 0}}},
      {"paused: none", [this] { Step(0.1); director->Pause(); Frames(40, 0.1); }, {{0.5, 0}, {1.0, 0}, {2.0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    director->Stop();
    director->SetExtrapolationMode(DirectorWrapMode::None);
    director->SetTimeUpdateMode(engine::DirectorUpdateMode::GameTime);
    heard = {{0.5, 0}, {1.0, 0}, {2.0, 0}};
    director->Play();
    c.run();
    EXPECT_EQ(Heard(), c.expected);
  }
}

TEST_F(SignalsTest, RetroactiveAndEmitOnceEmitters) {
  SignalEmitter* retro = Emit(*signals, 0.8);
  retro->retroactive = true;
  SignalEmitter* once = Emit(*signals, 1.6);
  once->emitOnce = true;
  director->SetExtrapolationMode(DirectorWrapMode::Loop);
  director->SetTime(1.2);  // starts past the retroactive one
  director->Play();
  Frames(40, 0.1);  // 1.2 .. 5.1: one wrap
  EXPECT_EQ(heard[0.8], 2);  // at the start (retroactive), then in the second pass
  EXPECT_EQ(heard[0.5], 1);  // only in the second pass
  EXPECT_EQ(heard[1.6], 1);  // first pass only
}

TEST_F(SignalsTest, TheTimelinesOwnMarkersReachTheDirectorsNode) {
  auto* own = directorNode->AddComponent<engine::SignalReceiver>();
  Ref<SignalAsset> asset = engine::Object::Create<SignalAsset>();
  timeline->markerTrack()->CreateMarker<SignalEmitter>(0.3)->asset = asset;
  int heardHere = 0;
  own->AddReaction(asset)->AddListener([&] { ++heardHere; });
  director->Play();
  Frames(10, 0.1);
  EXPECT_EQ(heardHere, 1);
  EXPECT_EQ(heard[0.5], 1);  // the track's signals are unaffected
}

TEST_F(SignalsTest, AReactionMayRemoveItselfWhileItRuns) {
  Ref<SignalAsset> asset = engine::Object::Create<SignalAsset>();
  signals->CreateMarker<SignalEmitter>(0.2)->asset = asset;
  engine::PersistentEvent<>* reaction = receiver->AddReaction(asset);
  int calls = 0;
  reaction->AddListener([&] {
    ++calls;
    receiver->RemoveReaction(asset.Get());
  });
  director->SetExtrapolationMode(DirectorWrapMode::Loop);
  director->Play();
  Frames(40, 0.1);  // two passes; the reaction is gone after the first
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(receiver->GetReaction(asset.Get()), nullptr);
}

TEST_F(SignalsTest, AReactionThatStopsTheDirectorEndsTheEvaluation) {
  Ref<SignalAsset> asset = engine::Object::Create<SignalAsset>();
  signals->CreateMarker<SignalEmitter>(0.5)->asset = asset;  // beside the 0.5 one of the fixture
  receiver->AddReaction(asset)->AddListener([this] { director->Stop(); });
  int stops = 0;
  director->stopped().Add([&](engine::PlayableDirector*) { ++stops; });
  director->Play();
  Frames(20, 0.1);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(heard[1.0], 0);
  EXPECT_FALSE(director->playableGraph().IsValid());
}

// What a scene's signal reactions call: writes its node's name and the call.
class DoorLight final : public engine::Behaviour {
 public:
  void On(int level) { calls->push_back(node()->GetName() + " On " + std::to_string(level)); }
  std::vector<std::string>* calls = nullptr;
};

TEST_F(SignalsTest, AReceiverFromASceneDocumentFiresItsConfiguredListenerOncePerPassBeforeRunTimeOnes) {
  engine::TypeRegistry::Instance()
      .Register<DoorLight, engine::Behaviour>("SignalsTestDoorLight")
      .Attribute(engine::MessageMethods().Add("On", &DoorLight::On));
  const char* scene = R"({"nodes": [
    {"name": "Gate", "components": [
      {"type": "SignalReceiver", "m_Events": [
        {"signal": "DoorOpens", "reaction": [
          {"target": {"path": "Gate/Lamp", "type": "SignalsTestDoorLight"}, "method": "On", "argument": 2}]},
        {"signal": "DoorOpens", "reaction": []},
        {"reaction": []},
        "DoorCloses",
        {"signal": "DoorCloses"}
      ]}],
     "children": [{"name": "Lamp", "components": [{"type": "SignalsTestDoorLight"}]}]}
  ]})";
  ASSERT_TRUE(engine::SceneFile::Build(nlohmann::json::parse(scene), "gate scene"));
  EXPECT_EQ(logs->Count("a second reaction to the signal 'DoorOpens' is skipped"), 1);
  EXPECT_EQ(logs->Count("a reaction names no signal"), 2);
  Ref<engine::Scenode> gate = engine::Scenode::Find("Gate");
  ASSERT_TRUE(gate);
  auto* configured = gate->GetComponent<engine::SignalReceiver>();
  ASSERT_NE(configured, nullptr);
  EXPECT_EQ(configured->Count(), 2);
  std::vector<std::string> calls;
  engine::Scenode::Find("Gate/Lamp")->GetComponent<DoorLight>()->calls = &calls;

  // The timeline (built in code) emits an asset of the name the data gives, at 0.4 s; a script
  // or system adds a run-time listener to the same reaction.
  Ref<SignalAsset> opens = engine::Object::Create<SignalAsset>();
  opens->SetName("DoorOpens");
  auto* gateTrack = timeline->CreateTrack<engine::SignalTrack>("Gate");
  gateTrack->CreateMarker<SignalEmitter>(0.4)->asset = opens;
  director->SetGenericBinding(gateTrack, configured);
  ASSERT_NE(configured->GetReaction(opens.Get()), nullptr);
  configured->AddReaction(opens)->AddListener([&] { calls.push_back("run-time"); });
  EXPECT_EQ(configured->Count(), 2) << "the data's reaction took the run-time listener";
  // Another asset of another name is not answered.
  Ref<SignalAsset> other = engine::Object::Create<SignalAsset>();
  other->SetName("Elsewhere");
  gateTrack->CreateMarker<SignalEmitter>(0.6)->asset = other;

  director->SetExtrapolationMode(DirectorWrapMode::Loop);
  director->Play();
  Frames(55, 0.1);  // 5.5 s: two passes of the 3 s timeline, and frames that jump past 0.4
  EXPECT_EQ(calls, (std::vector<std::string>{"Lamp On 2", "run-time", "Lamp On 2", "run-time"}));

  // A copy of the gate answers with its own lamp; run-time listeners stay with the original.
  calls.clear();
  Ref<engine::Scenode> copy = engine::Object::Instantiate(gate.Get());
  auto* copied = copy->GetComponent<engine::SignalReceiver>();
  copy->FindChild("Lamp")->GetComponent<DoorLight>()->calls = &calls;
  copy->FindChild("Lamp")->SetName("CopiedLamp");
  copied->GetReaction(opens.Get())->Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"CopiedLamp On 2"}));
}

}  // namespace
}  // namespace vg::test
