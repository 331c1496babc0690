// Object identity, Ref<T> after destruction, deferred versus immediate destruction, and memory
// safety when references and running code outlive the object.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/TraceBehaviour.h"

namespace vg::engine {
namespace {

using test::Trace;
using test::TraceBehaviour;

// Checks the life of engine objects through the references that point to them: before, during and
// after destruction. Destroy marks an object and the end of the frame carries it out, whereas
// DestroyImmediate ends it at once but leaves its memory until the frame ends. The tests step
// single frames around these calls and look at the reference, the raw pointer or the recorded
// hooks. A raw pointer may be read up to the next Step; a Ref can be asked at any later time.
class Payload final : public DataObject {
 public:
  int value = 7;
};

class ObjectLifetimeTest : public test::EngineTest {
 protected:
  Trace trace;  // outlives the runtime, which still calls hooks at teardown
};

TEST_F(ObjectLifetimeTest, ObjectsHaveNamesUniqueIdsAndRecordedHideFlags) {
  Ref<Payload> a = Object::Create<Payload>();
  Ref<Payload> b = Object::Create<Payload>();
  a->SetName("First");
  a->SetHideFlags(HideFlags::DontSave | HideFlags::NotEditable);

  EXPECT_EQ(a->GetName(), "First");
  EXPECT_GT(a.GetInstanceID(), 0);
  EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
  EXPECT_EQ(a->GetInstanceID(), a.GetInstanceID());
  // DontSave includes the DontSaveInBuild bit, so setting the wider flag must answer the narrower
  // question as well.
  EXPECT_TRUE(HasFlags(a->GetHideFlags(), HideFlags::DontSaveInBuild));
  EXPECT_TRUE(HasFlags(a->GetHideFlags(), HideFlags::NotEditable));
  EXPECT_FALSE(HasFlags(a->GetHideFlags(), HideFlags::HideInHierarchy));
  EXPECT_EQ(b->GetHideFlags(), HideFlags::None);
}

TEST_F(ObjectLifetimeTest, NullRefIsNotADestroyedRef) {
  Ref<Payload> never;
  EXPECT_FALSE(never);
  EXPECT_TRUE(never == nullptr);
  // Both kinds of empty reference compare equal to null. WasDestroyed, the id (0 or the old one)
  // and the exception text tell them apart.
  EXPECT_FALSE(never.WasDestroyed());
  EXPECT_EQ(never.GetInstanceID(), 0);
  try {
    (void)never->value;
    FAIL() << "dereferencing an unset Ref must throw";
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("not set"), std::string::npos) << e.what();
  }

  Ref<Payload> gone = Object::Create<Payload>();
  const InstanceId id = gone.GetInstanceID();
  Object::DestroyImmediate(gone.Get());
  EXPECT_TRUE(gone == nullptr);
  EXPECT_TRUE(gone.WasDestroyed());
  EXPECT_EQ(gone.GetInstanceID(), id) << "identity stays after death";
  try {
    (void)gone->value;
    FAIL() << "dereferencing a destroyed Ref must throw";
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
  }
}

TEST_F(ObjectLifetimeTest, DestroyTakesEffectOnlyAtTheEndOfTheFrame) {
  Ref<Scenode> node = Scenode::Create("Doomed");
  Step();
  Object::Destroy(node.Get());
  EXPECT_TRUE(node) << "still alive until the frame ends";
  EXPECT_TRUE(node->IsDestroyPending());
  EXPECT_EQ(Scenode::Find("Doomed"), node);

  Step();
  EXPECT_FALSE(node);
  EXPECT_TRUE(node.WasDestroyed());
  EXPECT_EQ(Scenode::Find("Doomed"), nullptr);
}

TEST_F(ObjectLifetimeTest, DestroyDuringAFrameIsCarriedOutAfterAppendedPhases) {
  Ref<Scenode> node = Scenode::Create("Doomed");
  bool aliveInLastPhase = false;
  // The appended phase runs after Update in the same frame. Seeing the node alive there shows that
  // destruction waits for the whole loop, including phases added later.
  runtime().Loop().AppendPhase("Probe", [&] { aliveInLastPhase = static_cast<bool>(node); });
  node->AddComponent<TraceBehaviour>(&trace);
  trace.onHook = [](TraceBehaviour& self, std::string_view hook) {
    if (hook == "Update") Object::Destroy(self.node());
  };
  Step();
  EXPECT_TRUE(aliveInLastPhase);
  EXPECT_FALSE(node);
}

TEST_F(ObjectLifetimeTest, DestroyImmediateIsAtOnceAndKeepsMemoryForTheFrame) {
  Ref<Payload> payload = Object::Create<Payload>();
  Payload* raw = payload.Get();
  Object::DestroyImmediate(raw);
  EXPECT_FALSE(payload);
  EXPECT_TRUE(raw->IsDestroyed());
  // Allowed here because no frame has ended since the destruction. After the Step below the raw
  // pointer must not be touched.
  EXPECT_EQ(raw->value, 7) << "memory must live on until the frame ends";

  Step();
  // Memory is gone now; the Ref must answer without touching it (ASan checks).
  EXPECT_FALSE(payload);
  EXPECT_TRUE(payload.WasDestroyed());
  EXPECT_EQ(payload.Get(), nullptr);
  EXPECT_THROW((void)payload->value, MissingReferenceError);
}

TEST_F(ObjectLifetimeTest, RefOutlivingTheRuntimeStaysSafe) {
  Ref<Scenode> node = Scenode::Create("Short-lived");
  ShutDownRuntime();
  EXPECT_FALSE(node);
  EXPECT_TRUE(node.WasDestroyed());
}

TEST_F(ObjectLifetimeTest, ComponentDestroyingItselfInsideUpdateKeepsRunningSafely) {
  // Destroys either its node or itself and then goes on using its own members. This works because
  // the memory stays until the frame ends, even after DestroyImmediate.
  struct SelfDestroyer final : Behaviour {
    int updatesAfterDeath = 0;
    bool immediate = true;
    void Update() override {
      if (immediate) {
        DestroyImmediate(node());  // takes this component with it
      } else {
        Destroy(this);
      }
      // Still inside our own method: the memory must be ours until the frame ends.
      updatesAfterDeath += IsDestroyed() ? 1 : 0;
      (void)GetName();
    }
  };
  Ref<Scenode> first = Scenode::Create("Immediate");
  Ref<SelfDestroyer> immediate(first->AddComponent<SelfDestroyer>());
  Ref<Scenode> second = Scenode::Create("Deferred");
  Ref<SelfDestroyer> deferred(second->AddComponent<SelfDestroyer>());
  // The flag is set before the first Step, so the second component's first Update already takes
  // the deferred path.
  deferred->immediate = false;

  Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(immediate);
  EXPECT_FALSE(deferred);
  // Destroying a component leaves its node alive, while destroying the node above took the
  // component along.
  EXPECT_TRUE(second) << "only the component was destroyed";
  EXPECT_EQ(second->GetComponent<SelfDestroyer>(), nullptr);
  Frames(2);  // nothing left to update, and nothing freed twice
}

TEST_F(ObjectLifetimeTest, RefEqualityFollowsIdentityWhileAliveAndNullWhenDead) {
  Ref<Payload> a = Object::Create<Payload>();
  Ref<Payload> alsoA = a;
  Ref<Payload> b = Object::Create<Payload>();
  // A reference to a derived type converts to one of the base type and keeps its identity. As
  // converts back, and gives null if the object is of another class.
  Ref<Object> aAsObject = a;
  EXPECT_TRUE(a == alsoA);
  EXPECT_TRUE(aAsObject == a);
  EXPECT_FALSE(a == b);
  EXPECT_EQ(aAsObject.As<Payload>().Get(), a.Get());
  EXPECT_EQ(aAsObject.As<Scenode>(), nullptr);

  Object::DestroyImmediate(a.Get());
  Object::DestroyImmediate(b.Get());
  EXPECT_TRUE(a == b) << "two dead references both compare equal to null";
  // Equality stops telling dead references apart, but their ids still do.
  EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
}

TEST_F(ObjectLifetimeTest, FindObjectOfTypeGivesTheOldestLiveOne) {
  EXPECT_EQ(Object::FindObjectOfType<Payload>(), nullptr);
  Ref<Payload> first = Object::Create<Payload>();
  Ref<Payload> second = Object::Create<Payload>();
  EXPECT_EQ(Object::FindObjectOfType<Payload>(), first);
  EXPECT_EQ(Object::FindObjectOfType<DataObject>(), first) << "derived types count";
  Object::DestroyImmediate(first.Get());
  EXPECT_EQ(Object::FindObjectOfType<Payload>(), second);
}

TEST_F(ObjectLifetimeTest, DestroyRequestedByADestroyHookRunsInTheSameFlush) {
  Ref<Scenode> other = Scenode::Create("Other");
  Ref<Scenode> node = Scenode::Create("Node");
  trace.onHook = [&](TraceBehaviour&, std::string_view hook) {
    // Requested while the end-of-frame destruction is already running. The single Step below must
    // handle both nodes, so the pending work has to be looked at again after the hooks.
    if (hook == "OnDestroy") Object::Destroy(other.Get());
  };
  node->AddComponent<TraceBehaviour>(&trace);
  Object::Destroy(node.Get());
  Object::Destroy(node.Get());  // twice is harmless
  Step();
  EXPECT_FALSE(node);
  EXPECT_FALSE(other);
  EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "OnDestroy"), 1);
}

}  // namespace
}  // namespace vg::engine
