// The registration attributes a component type carries: a required component is added first,
// and a type that allows only one per node refuses a second.

#include <gtest/gtest.h>

#include "engine/object/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Registers a few component types with requirement and one-per-node attributes, then checks what
// AddComponent makes of them. A requirement is followed through the types it names, so adding one
// component can bring in several. When an attribute cannot be honoured, AddComponent returns null,
// writes a log line and leaves the node as it was. The tests read the result from the node's
// component list, in order.
class Body : public Component {};
// Stands in for a Body in both directions: it meets a requirement for one, and it counts against
// the limit of one.
class HeavyBody final : public Body {};
class Wheel final : public Component {};
class Engine final : public Behaviour {};  // requires a body (and through the car, a wheel)
class Car final : public Component {};
// Left out of SetUp's registrations on purpose of the last test: a requirement for it cannot be
// met.
class Unregistered final : public Component {};
class Broken final : public Component {};

class ComponentAttributesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry& types = TypeRegistry::Instance();
    types.Register<Body, Component>("AttributesTestBody").Attribute(DisallowMultipleComponent{});
    // Carries no attribute itself; the limit reaches it through its base type.
    types.Register<HeavyBody, Body>("AttributesTestHeavyBody");
    types.Register<Wheel, Component>("AttributesTestWheel");
    types.Register<Engine, Behaviour>("AttributesTestEngine")
        .Attribute(RequireComponent::Of<Body>());
    // The requirements are met in the order given here: Engine, which pulls in Body first, then
    // Wheel.
    types.Register<Car, Component>("AttributesTestCar")
        .Attribute(RequireComponent::Of<Engine>())
        .Attribute(RequireComponent::Of<Wheel>());
    types.Register<Broken, Component>("AttributesTestBroken")
        .Attribute(RequireComponent::Of<Unregistered>());
  }

  // Gives the registered names in component order, which is why the tests compare
  // "AttributesTestBody" and not "Body".
  static std::vector<std::string> TypesOn(const Scenode& node) {
    std::vector<std::string> names;
    for (const Component* c : node.components()) names.push_back(c->TypeName());
    return names;
  }
};

TEST_F(ComponentAttributesTest, RequiredComponentsAreAddedFirstWhenMissing) {
  Ref<Scenode> car = Scenode::Create("Car");
  ASSERT_NE(car->AddComponent<Car>(), nullptr);
  EXPECT_EQ(TypesOn(*car), (std::vector<std::string>{"AttributesTestBody", "AttributesTestEngine",
                                                     "AttributesTestWheel", "AttributesTestCar"}));

  // Present already (a derived type counts): nothing more is added.
  Ref<Scenode> truck = Scenode::Create("Truck");
  truck->AddComponent<HeavyBody>();
  // Engine requires a Body and the HeavyBody already there satisfies it, so the node ends with two
  // components and not three.
  ASSERT_NE(truck->AddComponent<Engine>(), nullptr);
  EXPECT_EQ(TypesOn(*truck),
            (std::vector<std::string>{"AttributesTestHeavyBody", "AttributesTestEngine"}));
}

TEST_F(ComponentAttributesTest, ASecondOfADisallowedTypeIsRefusedWithAnErrorLine) {
  Ref<Scenode> node = Scenode::Create("Node");
  ASSERT_NE(node->AddComponent<Body>(), nullptr);
  // Taken after the first Body was added, so a refused component that was created and left behind
  // would raise the count.
  const std::size_t live = runtime().Objects().LiveCount();
  EXPECT_EQ(node->AddComponent<Body>(), nullptr);
  EXPECT_EQ(node->AddComponent<HeavyBody>(), nullptr) << "a derived type is the same kind";
  EXPECT_EQ(logs->Count("already added"), 2);
  EXPECT_EQ(runtime().Objects().LiveCount(), live) << "nothing refused joins the registry";
  EXPECT_EQ(node->components().size(), 1u);
  // The limit belongs to Body's kind; other types can still join the node.
  EXPECT_NE(node->AddComponent<Wheel>(), nullptr);
}

TEST_F(ComponentAttributesTest, ARequirementThatCannotBeMetRefusesTheComponent) {
  Ref<Scenode> node = Scenode::Create("Node");
  EXPECT_EQ(node->AddComponent<Broken>(), nullptr);
  // The refused component is not left on the node either.
  EXPECT_TRUE(node->components().empty());
  EXPECT_TRUE(logs->Contains("Unregistered")) << "the line names what is missing";
}

}  // namespace
}  // namespace vg::engine
