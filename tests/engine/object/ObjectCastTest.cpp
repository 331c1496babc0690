// ObjectCast: the cheap exact-type test for final classes must answer as dynamic_cast does.

#include <gtest/gtest.h>

#include "engine/object/Object.h"
#include "engine/scene/DataObject.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Compares ObjectCast with dynamic_cast over the same pointers: two sibling final classes, a node
// of an unrelated class and null. The targets are final and open classes, with and without const.
class Base : public DataObject {};
class Leaf final : public Base {};
class OtherLeaf final : public Base {};

using ObjectCastTest = test::EngineTest;

TEST_F(ObjectCastTest, AnswersAsDynamicCastForFinalAndOpenClasses) {
  Ref<Leaf> leaf = Object::Create<Leaf>();
  Ref<OtherLeaf> other = Object::Create<OtherLeaf>();
  Ref<Scenode> node = Scenode::Create("Node");
  Object* objects[] = {leaf.Get(), other.Get(), node.Get(), nullptr};
  for (Object* object : objects) {
    EXPECT_EQ(ObjectCast<Leaf>(object), dynamic_cast<Leaf*>(object));
    EXPECT_EQ(ObjectCast<Scenode>(object), dynamic_cast<Scenode*>(object));
    EXPECT_EQ(ObjectCast<Base>(object), dynamic_cast<Base*>(object));
    const Object* constant = object;
    EXPECT_EQ(ObjectCast<const Leaf>(constant), dynamic_cast<const Leaf*>(constant));
  }
  // The static type is the shared base, so the answer has to come from the object itself; the
  // sibling class must give null.
  Base* base = leaf.Get();
  EXPECT_EQ(ObjectCast<Leaf>(base), leaf.Get());
  EXPECT_EQ(ObjectCast<OtherLeaf>(base), nullptr);
}

}  // namespace
}  // namespace vg::engine
