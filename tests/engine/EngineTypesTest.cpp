// The engine's one registration: every folder's types are known afterwards, each with its base,
// because the folders register in layer order.

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTypes.h"
#include "engine/object/TypeRegistry.h"

namespace vg::engine {
namespace {

// Runs the engine's registration twice, then looks up sample types by name in the one shared
// registry and checks two links for each: its direct base by name, and its descent from Object.
TEST(EngineTypesTest, EveryFolderRegistersItsTypesAfterTheirBases) {
  RegisterEngineTypes();
  RegisterEngineTypes();  // idempotent
  struct Case {
    const char* type;
    const char* base;
  };
  // Each row gives the direct base, not just some ancestor: a MeshRenderer registered straight
  // under Component would still pass IsA(Object) but fail the name comparison.
  const Case cases[] = {
      {"Scenode", "Object"},
      {"Behaviour", "Component"},
      {"Texture2D", "DataObject"},
      {"Material", "DataObject"},
      {"MeshRenderer", "Renderer"},
      {"BoxCollider", "Collider"},
      {"PolygonCollider2D", "Collider2D"},
      {"ParticleSystemRenderer", "Renderer"},
      {"Animator", "Component"},
      {"AnimationClip", "DataObject"},
      {"ScenodeTemplate", "DataObject"},
      {"TextAsset", "DataObject"},
      {"AudioSource", "Component"},
      {"AudioMixerGroup", "DataObject"},
      {"VideoClip", "DataObject"},
      {"CanvasScaler", "UIBehaviour"},
  };
  const TypeRegistry& types = TypeRegistry::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* info = types.Find(c.type);
    // The ASSERT leaves the test at the first unknown type, because the next lines dereference
    // info; rows after it then go unchecked.
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->Base(), nullptr) << "registered before its base";
    EXPECT_EQ(info->Base()->Name(), c.base);
    const TypeInfo* object = types.Find("Object");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(info->IsA(*object));
  }
}

}  // namespace
}  // namespace vg::engine
