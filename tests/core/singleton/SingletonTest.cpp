/*
 * These tests pin the life cycles of three kinds of singleton and of a small container for
 * registered instances. The plain kind is created on first access and cleared on request, the two
 * component kinds live on scene nodes and need the engine fixture, and they treat a second
 * component differently: one reports it, the other destroys it. Singletons outlive a single
 * statement or test, so the tests reset counters, undo instances or restart the runtime.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "core/singleton/BriselSingleton.h"
#include "core/singleton/MonoSingleton.h"
#include "core/singleton/Singleton.h"
#include "core/singleton/SingletonDIContainer.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

struct Counters {
  int initialized = 0;
  int cleared = 0;
};
// Kept outside the service, since its counts must survive the instances; a test using it starts by
// resetting it.
Counters g_Counters;

class Service : public core::Singleton<Service> {
 public:
  void Initialize() override {
    ++g_Counters.initialized;
    // Instance() inside Initialize sees this very object.
    sameInside = &Service::Instance() == this;
  }
  void Clear() override { ++g_Counters.cleared; }
  bool sameInside = false;
};

TEST(SingletonTest, CreatesOnFirstAccessAndAgainAfterUnInitialize) {
  g_Counters = {};
  core::Singleton<Service>::UnInitialize();  // without an instance: nothing happens
  EXPECT_EQ(g_Counters.cleared, 0);
  EXPECT_FALSE(Service::initialized());

  Service& first = Service::Instance();
  EXPECT_TRUE(first.sameInside);
  EXPECT_EQ(&Service::Instance(), &first);
  EXPECT_EQ(g_Counters.initialized, 1);

  Service::UnInitialize();
  EXPECT_EQ(g_Counters.cleared, 1);
  EXPECT_FALSE(Service::initialized());
  Service::Instance();
  EXPECT_EQ(g_Counters.initialized, 2);
  // Leaves no instance behind for other tests.
  Service::UnInitialize();
}

class RefusesClear : public core::Singleton<RefusesClear> {
 public:
  // An exception here stops the removal, so this type keeps its instance once created.
  void Clear() override { throw std::logic_error("not supported"); }
};

class ClearsAgain : public core::Singleton<ClearsAgain> {
 public:
  void Clear() override {
    ++clears;
    sameInside = &ClearsAgain::Instance() == this;
    // Without a guard against re-entry, Clear and UnInitialize would call each other without end,
    // and the count would not be 1.
    ClearsAgain::UnInitialize();  // re-entered from Clear: nothing happens
  }
  // Static, because the test reads them after the instance is gone.
  static inline int clears = 0;
  static inline bool sameInside = false;
};

TEST(SingletonTest, ThrowingClearReachesTheCallerAndKeepsTheInstance) {
  RefusesClear& live = RefusesClear::Instance();
  EXPECT_THROW(RefusesClear::UnInitialize(), std::logic_error);
  EXPECT_TRUE(RefusesClear::initialized());
  EXPECT_EQ(&RefusesClear::Instance(), &live);
  EXPECT_THROW(RefusesClear::UnInitialize(), std::logic_error);  // and again: Clear runs each time

  // Inside Clear the instance is still the live one; it is forgotten once Clear returns.
  ClearsAgain::Instance();
  ClearsAgain::UnInitialize();
  EXPECT_EQ(ClearsAgain::clears, 1);
  EXPECT_TRUE(ClearsAgain::sameInside);
  EXPECT_FALSE(ClearsAgain::initialized());
}

class Overlay : public core::MonoSingleton<Overlay> {};

class SingletonSceneTest : public EngineTest {};

TEST_F(SingletonSceneTest, MonoSingletonRegistersTheFirstAndReportsASecond) {
  EXPECT_EQ(Overlay::instance(), nullptr);
  auto* first = engine::Scenode::Create("A")->AddComponent<Overlay>();
  EXPECT_EQ(Overlay::instance(), first);
  auto* second = engine::Scenode::Create("B")->AddComponent<Overlay>();
  EXPECT_EQ(Overlay::instance(), first);
  // The second component stays alive but unregistered. It does not move up when the first is
  // destroyed either: the place is free, and the third component takes it.
  EXPECT_FALSE(second->IsDestroyed());
  EXPECT_TRUE(logs->Contains("Trying to instantiate a second instance of singleton class Overlay"));

  engine::Object::DestroyImmediate(first->node());
  EXPECT_FALSE(Overlay::initialized());
  auto* third = engine::Scenode::Create("C")->AddComponent<Overlay>();
  EXPECT_EQ(Overlay::instance(), third);
}

class DownloadCentre : public core::BriselSingleton<DownloadCentre> {
 public:
  void Initialize() override { ++initializeCalls; }
  int initializeCalls = 0;
};

TEST_F(SingletonSceneTest, BriselSingletonFindsAnExistingComponent) {
  auto node = engine::Scenode::Create("Existing");
  auto* existing = node->AddComponent<DownloadCentre>();
  // An unchanged number of live objects shows that the lookup created neither a node nor a
  // component.
  std::size_t before = runtime().Objects().LiveCount();
  EXPECT_EQ(DownloadCentre::Instance(), existing);
  EXPECT_EQ(runtime().Objects().LiveCount(), before);
  EXPECT_EQ(existing->initializeCalls, 0) << "Instance never calls Initialize";
}

TEST_F(SingletonSceneTest, BriselSingletonCreatesOneNodeNamedAfterTheType) {
  for (bool withRoot : {false, true}) {
    SCOPED_TRACE(withRoot ? "under the root" : "at the top level");
    // Restarts the runtime for each pass, or the second pass would find the component of the
    // first. The order leaves the fixture set up, as its own final TearDown expects.
    TearDown();
    SetUp();
    WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
    core::GameManager* root = nullptr;
    if (withRoot) root = engine::Scenode::Create("Root")->AddComponent<core::GameManager>();
    DownloadCentre* centre = DownloadCentre::Instance();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(DownloadCentre::Instance(), centre);
    EXPECT_EQ(centre->node()->GetName(), "DownloadCentre");
    // With a GameManager in the scene the new node goes below its node, otherwise it has no
    // parent.
    EXPECT_EQ(centre->node()->parent(), withRoot ? root->node() : nullptr);
    EXPECT_TRUE(engine::HasFlags(centre->node()->GetHideFlags(), engine::HideFlags::DontSave));
    EXPECT_EQ(centre->node()->scene(), runtime().Scenes().PersistentScene());
  }
}

TEST_F(SingletonSceneTest, SecondBriselSingletonDestroysItself) {
  DownloadCentre* first = DownloadCentre::Instance();
  // The reference is what allows asking about the component after its destruction, where a bare
  // pointer could not be used.
  engine::Ref<DownloadCentre> second(engine::Scenode::Create("Other")->AddComponent<DownloadCentre>());
  // The check for the destruction comes after one frame.
  Step();
  EXPECT_TRUE(second.WasDestroyed());
  EXPECT_EQ(DownloadCentre::Instance(), first);
}

TEST(SingletonDIContainerTest, FirstRegistrationStaysAndUnregisteredTypesRaise) {
  struct Marker {
    int value;
  };
  core::SingletonDIContainer<Marker> container;
  container.Regist<int>(1);
  // Registering the type again is ignored without an error, so Get still returns 1.
  container.Regist<int>(2);
  EXPECT_EQ(container.Get<int>(), 1);
  container.Unregist<int>();
  // Written out instead of EXPECT_THROW, because the start of the message is checked as well.
  try {
    container.Get<int>();
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("未注册该类型实例！"));
  }
}

}  // namespace
}  // namespace vg::test
