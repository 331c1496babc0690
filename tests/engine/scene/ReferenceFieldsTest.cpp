// Registered fields of reference kinds (Ref<T>, T*, vectors of them) read from scene data as path
// objects: set before the tree wakes, forward references to later top-level nodes, wrong types,
// paths that name nothing and malformed values, an owner gone before its references resolve, the
// refusal without a reader, and copies of a built tree remapping them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/object/TypeRegistry.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/NodeBuilder.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Small scene documents give a Holder component references to other objects, and the tests compare
// its fields with the nodes and components that were really created. Document() wraps the field
// data in a fixed tree with two roots: "Shop/Till" lies beside the holder, while "Later" is built
// afterwards and so needs a deferred reference. Holder also records what it sees in Awake, which
// tells a field set before waking from one filled in later. Tests that build repeatedly destroy
// both roots in between, because they find their nodes by path.
class Marker final : public Behaviour {};
// Sits beside Marker on "Till" without being one, so a reference to it has to be refused by type.
class Other final : public Behaviour {};

class Holder final : public Behaviour {
 public:
  // Takes a snapshot at wake time. A reference resolved only afterwards would leave null here
  // while the live field is set.
  void Awake() override {
    targetAtAwake = m_Target.Get();
    assetAtAwake = m_Asset.Get();
  }

  Ref<Marker> m_Target;
  Ref<TextAsset> m_Asset;
  TextAsset* assetAtAwake = nullptr;
  // A plain pointer has no empty state of its own, so it must start at null for the tests that
  // expect it empty when the data does not name it.
  Scenode* m_Node = nullptr;
  std::vector<Ref<Marker>> m_List;
  Marker* targetAtAwake = nullptr;
};

// Destroys the holder on its node as it wakes, before references to later nodes resolve.
class HolderKiller final : public Behaviour {
 public:
  void Awake() override {
    // DestroyImmediate rather than Destroy, which waits for the end of the frame: the holder has
    // to be gone before the build reaches "Later".
    if (auto* holder = node()->GetComponent<Holder>()) Object::DestroyImmediate(holder);
  }
};

class ReferenceFieldsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TypeRegistry& types = TypeRegistry::Instance();
    types.Register<Marker, Behaviour>("ReferenceFieldsTestMarker");
    types.Register<Other, Behaviour>("ReferenceFieldsTestOther");
    types.Register<HolderKiller, Behaviour>("ReferenceFieldsTestKiller");
    // The four fields cover a Ref to a component, a plain node pointer, a list of Refs and a Ref
    // to an asset. The type and field names return in the expected log texts below, so a rename
    // here has to be followed there.
    types.Register<Holder, Behaviour>("ReferenceFieldsTestHolder")
        .Field("m_Target", &Holder::m_Target)
        .Field("m_Node", &Holder::m_Node)
        .Field("m_List", &Holder::m_List)
        .Field("m_Asset", &Holder::m_Asset);
  }

  // A document: "Shop" holding the holder (its fields from `fields`) and a child "Till" with a
  // marker and another component, then a later top-level "Later" with a marker.
  static nlohmann::json Document(const nlohmann::json& fields, bool withKiller = false) {
    nlohmann::json holder = fields;
    holder["type"] = "ReferenceFieldsTestHolder";
    // array() states that a list is meant. Braces around a single json value are ambiguous and
    // could give a copy of the object instead.
    nlohmann::json components = nlohmann::json::array({holder});
    // Placed after the holder, so that the holder is on the node when the killer looks for it.
    if (withKiller) components.push_back({{"type", "ReferenceFieldsTestKiller"}});
    // The JSON library reads a braced list as an object when its elements are all pairs starting
    // with a string, and as an array otherwise. The extra braces around the nodes and components
    // are what make them lists.
    return {{"nodes",
             {{{"name", "Shop"},
               {"components", components},
               {"children",
                {{{"name", "Till"},
                  {"components",
                   {{{"type", "ReferenceFieldsTestMarker"}}, {{"type", "ReferenceFieldsTestOther"}}}}}}}},
              {{"name", "Later"}, {"components", {{{"type", "ReferenceFieldsTestMarker"}}}}}}}};
  }
  // Without a type the reference stands for the node itself; with one it picks a component on that
  // node.
  static nlohmann::json Path(const char* path, const char* type = nullptr) {
    nlohmann::json p = {{"path", path}};
    if (type) p["type"] = type;
    return p;
  }
  // Null both when there is no "Shop" and when it has lost its holder, which is how a dropped or
  // destroyed component shows up in the tests.
  static Holder* ShopHolder() {
    Ref<Scenode> shop = Scenode::Find("Shop");
    return shop ? shop->GetComponent<Holder>() : nullptr;
  }
  static Marker* MarkerAt(const char* path) {
    Ref<Scenode> node = Scenode::Find(path);
    return node ? node->GetComponent<Marker>() : nullptr;
  }
};

TEST_F(ReferenceFieldsTest, ASceneDocumentSetsRefPointerAndListFields) {
  // The null in the list must keep its slot: were it left out, the reference to "Shop/Till" would
  // move from index 2 to index 1.
  const nlohmann::json fields = {
      {"m_Target", Path("Shop/Till", "ReferenceFieldsTestMarker")},
      {"m_Node", Path("Later")},
      {"m_List",
       {Path("Later", "ReferenceFieldsTestMarker"), nullptr, Path("Shop/Till", "Behaviour")}}};
  ASSERT_TRUE(SceneFile::Build(Document(fields), "shop scene"));
  Holder* holder = ShopHolder();
  ASSERT_NE(holder, nullptr);
  Marker* till = MarkerAt("Shop/Till");
  Marker* later = MarkerAt("Later");
  ASSERT_NE(till, nullptr);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(holder->m_Target.Get(), till);
  EXPECT_EQ(holder->targetAtAwake, till) << "a reference inside the tree is set before it wakes";
  EXPECT_EQ(holder->m_Node, Scenode::Find("Later").Get()) << "a later top-level node";
  ASSERT_EQ(holder->m_List.size(), 3u);
  EXPECT_EQ(holder->m_List[0].Get(), later);
  EXPECT_EQ(holder->m_List[1], nullptr) << "a null entry";
  // Marker and Other are both Behaviours. Marker comes first on "Till", which is why this entry
  // fits a list of markers.
  EXPECT_EQ(holder->m_List[2].Get(), till) << "the first component of a base type";
  EXPECT_EQ(logs->Messages(LogType::Error), std::vector<std::string>{});
}

TEST_F(ReferenceFieldsTest, BadReferencesAreLoggedAndLeftEmpty) {
  struct Case {
    const char* what;
    nlohmann::json fields;
    const char* logged;
    bool kept;  // the component is added (a malformed value drops it, as for other fields)
  };
  // The first four cases are well-formed references that fail when looked up, so the holder stays
  // with an empty field. The other six have a value of the wrong shape or size and cost the whole
  // component. In the last one every null would be allowed by itself, but 5000 of them exceed the
  // limit of 4096.
  const Case cases[] = {
      {"a node for a component field", {{"m_Target", Path("Shop/Till")}}, "which is not a", true},
      {"a component of another type",
       {{"m_List", {nullptr, Path("Shop/Till", "ReferenceFieldsTestOther")}}},
       "which is not a",
       true},
      {"a path that names nothing", {{"m_Target", Path("Shop/Nowhere")}}, "'Shop/Nowhere' names no object (field m_Target)", true},
      {"a type not on the node", {{"m_Node", Path("Later", "ReferenceFieldsTestOther")}}, "names no object", true},
      {"a plain string", {{"m_Target", "Shop/Till"}}, "field 'm_Target' of ReferenceFieldsTestHolder: a reference is not", false},
      {"a list that is no array", {{"m_List", Path("Later")}}, "field 'm_List' of ReferenceFieldsTestHolder: a list of references is not a JSON array", false},
      {"a number in a list", {{"m_List", {Path("Later"), 7}}}, "a reference is not", false},
      {"a path and an asset at once", {{"m_Target", {{"path", "Later"}, {"asset", "a/b"}}}}, "a reference is not", false},
      {"an overlong path", {{"m_Target", Path(std::string(2000, 'a').c_str())}}, "a reference is not", false},
      {"a list too long", {{"m_List", nlohmann::json(std::vector<std::nullptr_t>(5000, nullptr))}}, "more than 4096 references", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases expect the same text, "a reference is not", so without clearing, the count of
    // 1 would fail from the second of them on.
    logs->Clear();
    ASSERT_TRUE(SceneFile::Build(Document(c.fields), "bad scene"));
    EXPECT_EQ(logs->Count(c.logged), 1);
    Holder* holder = ShopHolder();
    ASSERT_EQ(holder != nullptr, c.kept);
    if (holder) {
      EXPECT_EQ(holder->m_Target, nullptr);
      EXPECT_EQ(holder->m_Node, nullptr);
      // Goes through the entries instead of expecting an empty list, because a refused entry may
      // remain as an empty slot.
      for (const Ref<Marker>& entry : holder->m_List) EXPECT_EQ(entry, nullptr);
    }
    // Both roots have to go, or the next round could find this round's "Shop" and check the wrong
    // holder.
    Object::DestroyImmediate(Scenode::Find("Shop").Get());
    Object::DestroyImmediate(Scenode::Find("Later").Get());
  }
}

TEST_F(ReferenceFieldsTest, AnOwnerGoneBeforeItsReferencesResolveIsLeftAlone) {
  // Dropped for a malformed entry after a forward reference, and destroyed as its node wakes
  // (before "Later" is built): neither may be written to when "Later" resolves.
  const nlohmann::json dropped = {{"m_List", {Path("Later", "ReferenceFieldsTestMarker"), 7}}};
  const nlohmann::json destroyed = {{"m_Target", Path("Later", "ReferenceFieldsTestMarker")},
                                    {"m_List", {Path("Later", "ReferenceFieldsTestMarker")}}};
  for (const nlohmann::json& document : {Document(dropped), Document(destroyed, true)}) {
    ASSERT_TRUE(SceneFile::Build(document, "shop scene"));
    EXPECT_EQ(ShopHolder(), nullptr);
    // "Later" is what the lost holder was waiting for. Finding its marker shows that the build
    // went on to the point where those references came due.
    EXPECT_NE(MarkerAt("Later"), nullptr);
    Object::DestroyImmediate(Scenode::Find("Shop").Get());
    Object::DestroyImmediate(Scenode::Find("Later").Get());
  }
}

TEST_F(ReferenceFieldsTest, WithoutAReaderDataCannotNameReferences) {
  TypeRegistry& types = TypeRegistry::Instance();
  // The registry is shared by the whole process, so the reader is saved here and put back straight
  // after the build. Nothing that can return early may stand between removal and return, or later
  // tests would run without a reader.
  TypeRegistry::ReferenceReader installed = types.GetReferenceReader();
  ASSERT_TRUE(installed) << "the scene layer installs one";
  types.SetReferenceReader({});
  SceneFile::Build(Document({{"m_Target", Path("Shop/Till", "ReferenceFieldsTestMarker")}}), "shop scene");
  types.SetReferenceReader(installed);
  EXPECT_EQ(logs->Count("field 'm_Target' of ReferenceFieldsTestHolder holds object references, which data cannot name"), 1);
  // With no reader even a well-formed reference counts as a bad value: the component is dropped,
  // not kept with an empty field.
  EXPECT_EQ(ShopHolder(), nullptr);
}

TEST_F(ReferenceFieldsTest, ATemplateAndItsCopiesNameTheirOwnNodes) {
  const nlohmann::json fields = {{"m_Target", Path("Shop/Till", "ReferenceFieldsTestMarker")},
                                 {"m_Node", Path("Shop/Till")},
                                 {"m_List", {Path("Shop/Till", "ReferenceFieldsTestMarker"), nullptr}}};
  Ref<Scenode> holderParent = Scenode::Create("Holder");
  // Builds the "Shop" entry alone, under another parent. "Shop/Till" still resolves, because the
  // path starts at the template's own root and not at "Holder".
  Ref<Scenode> built = NodeBuilder::Build(Document(fields)["nodes"][0], holderParent.Get(), "shop template");
  ASSERT_TRUE(built);
  Ref<Scenode> copy = Object::Instantiate(built.Get());
  ASSERT_TRUE(copy);
  // Runs the same checks on the original and the copy, comparing each holder with the "Till" below
  // its own root. A copy whose fields still pointed into the original would fail here.
  for (Scenode* shop : {built.Get(), copy.Get()}) {
    SCOPED_TRACE(shop->GetName());
    auto* holder = shop->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    Scenode* till = shop->FindChild("Till");
    ASSERT_NE(till, nullptr);
    EXPECT_EQ(holder->m_Target.Get(), till->GetComponent<Marker>());
    EXPECT_EQ(holder->m_Node, till);
    ASSERT_EQ(holder->m_List.size(), 2u);
    EXPECT_EQ(holder->m_List[0].Get(), till->GetComponent<Marker>());
    EXPECT_EQ(holder->m_List[1], nullptr);
  }
  // Makes sure that the loop looked at two different nodes; with a shared "Till" its comparisons
  // would prove nothing.
  EXPECT_NE(copy->FindChild("Till"), built->FindChild("Till"));
}

// Assets by address, from a package: set before the tree wakes and kept loaded; an address no
// package knows, or an asset of another type, is logged with its field and left empty.
TEST_F(ReferenceFieldsTest, AnAssetAddressNamesAnAssetOfAPackage) {
  // The manifest gives the bundle and type for an address, and the bundle holds the asset's fields
  // under that same address. The Material is there to be named by a field that takes a TextAsset.
  content.Write("packages/DefaultPackage/manifest.json", R"({"version": "1",
    "bundles": [{"name": "text.bundle", "group": ""}],
    "assets": [{"location": "firstpkg/text/hello", "bundle": "text.bundle", "type": "TextAsset"},
               {"location": "firstpkg/text/mat", "bundle": "text.bundle", "type": "Material"}]})");
  content.Write("packages/DefaultPackage/text.bundle", R"({"assets": {
    "firstpkg/text/hello": {"m_Text": "hello"},
    "firstpkg/text/mat": {"m_Shader": "UI/Default"}}})");
  PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();

  ASSERT_TRUE(SceneFile::Build(Document({{"m_Asset", {{"asset", "firstpkg/text/hello"}, {"type", "TextAsset"}}}}), "shop scene"));
  Holder* holder = ShopHolder();
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->m_Asset, nullptr);
  EXPECT_EQ(holder->m_Asset->m_Text, "hello");
  EXPECT_EQ(holder->assetAtAwake, holder->m_Asset.Get());
  // Looks again three frames later, so that an asset held only for the length of the build would
  // be noticed.
  Frames(3);
  EXPECT_NE(holder->m_Asset, nullptr) << "kept loaded";
  EXPECT_EQ(logs->Messages(LogType::Error), std::vector<std::string>{});

  struct Case {
    const char* what;
    nlohmann::json reference;
    const char* logged;
  };
  // The second address is known but leads to a Material, hence a message about the type and not
  // about loading. The third has a good address and fails through its type name alone.
  const Case cases[] = {
      {"an unknown address", {{"asset", "firstpkg/text/none"}}, "the asset 'firstpkg/text/none' cannot be loaded (field m_Asset)"},
      {"an asset of another type", {{"asset", "firstpkg/text/mat"}}, "which is not a"},
      {"a type that is not registered", {{"asset", "firstpkg/text/hello"}, {"type", "NoSuchType"}}, "cannot be loaded (field m_Asset)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object::DestroyImmediate(Scenode::Find("Shop").Get());
    Object::DestroyImmediate(Scenode::Find("Later").Get());
    logs->Clear();
    ASSERT_TRUE(SceneFile::Build(Document({{"m_Asset", c.reference}}), "shop scene"));
    EXPECT_EQ(logs->Count(c.logged), 1);
    // A reference that cannot be met keeps the component, unlike a malformed one.
    ASSERT_NE(ShopHolder(), nullptr);
    EXPECT_EQ(ShopHolder()->m_Asset, nullptr);
  }
}

}  // namespace
}  // namespace vg::engine
