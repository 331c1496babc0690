// Settings assets: typed loading, defaults for missing fields, malformed files, paths that try to
// leave the resources folder, folder loads and the cache.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/DataObject.h"
#include "support/EngineTest.h"
#include "support/LogLines.h"

namespace vg::engine {
namespace {

// Checks Resources::Load, LoadAll and UnloadAsset against JSON files written into a content folder
// set up for the test. Three small DataObject types are registered under names that differ from
// their C++ class names, and a file's "type" value has to hold the registered name. SetUp
// registers them before the test body runs, because a load turns that name into an object. Tests
// then judge the returned Ref together with the captured log, since some failures must be reported
// and others must stay quiet.
class TestSettings : public DataObject {
 public:
  int m_Count = 5;
  std::string m_Title = "untitled";
  std::vector<int> m_Levels{1};
  // -1 means Awake has not run. The field is not registered, so no file can set it: a 9 here can
  // only have been copied from m_Count after the file was read, while a 5 would mean Awake ran too
  // early.
  int countSeenInAwake = -1;
  void Awake() override { countSeenInAwake = m_Count; }
};

class TestDerivedSettings final : public TestSettings {
 public:
  bool m_Extra = false;
};

// Shares only DataObject with TestSettings, so asking for one where the file holds the other has
// to be refused.
class TestOtherAsset final : public DataObject {};

// Bases are registered before the types derived from them. The derived entry lists only m_Extra;
// m_Count and the rest reach it through the TestSettings entry.
void RegisterTestAssetTypes() {
  TypeRegistry& types = TypeRegistry::Instance();
  types.Register<TestSettings, DataObject>("ResourcesTestSettings")
      .Field("m_Count", &TestSettings::m_Count)
      .Field("m_Title", &TestSettings::m_Title)
      .Field("m_Levels", &TestSettings::m_Levels);
  types.Register<TestDerivedSettings, TestSettings>("ResourcesTestDerived")
      .Field("m_Extra", &TestDerivedSettings::m_Extra);
  types.Register<TestOtherAsset, DataObject>("ResourcesTestOther");
}

class ResourcesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTestAssetTypes();
  }
  // Counts over everything logged since the last Clear, so a test that checks several cases has to
  // clear in between.
  int Errors() const { return test::CountOf(*logs, LogType::Error, ""); }
};

TEST_F(ResourcesTest, LoadCreatesTheNamedTypeWithFieldsBeforeAwake) {
  // m_Title is left out and m_Unknown matches no registered field. Neither may count as an error.
  WriteResource("Settings/Game", R"({"type": "ResourcesTestSettings", "m_Count": 9,
                                     "m_Levels": [3, 4], "m_Unknown": true})");
  Ref<TestSettings> settings = Resources::Load<TestSettings>("Settings/Game");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->m_Count, 9);
  // The list from the file replaces the default {1}; appending would give {1, 3, 4}.
  EXPECT_EQ(settings->m_Levels, (std::vector<int>{3, 4}));
  EXPECT_EQ(settings->m_Title, "untitled") << "a missing field keeps its default";
  EXPECT_EQ(settings->countSeenInAwake, 9);
  // The name is the last part of the path, so "Settings/Game" gives "Game".
  EXPECT_EQ(settings->GetName(), "Game");
  EXPECT_EQ(settings->TypeName(), "ResourcesTestSettings");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ResourcesTest, DerivedAssetsLoadAsTheirBaseButNotAsAnotherType) {
  WriteResource("Derived", R"({"type": "ResourcesTestDerived", "m_Count": 2, "m_Extra": true})");
  // The file decides which type is created and the template argument only checks it, so the cast
  // to the derived type below succeeds.
  Ref<TestSettings> asBase = Resources::Load<TestSettings>("Derived");
  ASSERT_TRUE(asBase);
  EXPECT_EQ(asBase->m_Count, 2) << "base fields are read too";
  Ref<TestDerivedSettings> asDerived = asBase.As<TestDerivedSettings>();
  ASSERT_TRUE(asDerived);
  EXPECT_TRUE(asDerived->m_Extra);

  WriteResource("Plain", R"({"type": "ResourcesTestSettings"})");
  EXPECT_FALSE(Resources::Load<TestOtherAsset>("Plain"));
  EXPECT_EQ(logs->Count("is a ResourcesTestSettings, not a ResourcesTestOther"), 1);
  EXPECT_FALSE(Resources::Load<TestDerivedSettings>("Plain")) << "a base is not a derived";
  EXPECT_FALSE(Resources::Load<TestOtherAsset>("Derived")) << "cached, and still refused";
}

TEST_F(ResourcesTest, MalformedFilesLogAnErrorAndGiveNothing) {
  struct Case {
    const char* path;
    const char* json;
    const char* logged;
  };
  // The expected JSON error text stops before the column number, so the test does not depend on
  // where the parser gives up.
  const Case cases[] = {
      {"Bad/NotJson", "{ \"type\": ", "not valid JSON (line 1, column "},
      {"Bad/Array", "[1, 2]", "not a JSON object"},
      {"Bad/NoType", R"({"m_Count": 1})", "no \"type\" given"},
      {"Bad/TypeNotString", R"({"type": 5})", "no \"type\" given"},
      {"Bad/UnknownType", R"({"type": "NoSuchType"})", "unknown type NoSuchType"},
      {"Bad/WrongFieldKind", R"({"type": "ResourcesTestSettings", "m_Count": "many"})",
       "field 'm_Count'"},
      {"Bad/Abstract", R"({"type": "DataObject"})", "DataObject is abstract"},
  };
  for (const Case& c : cases) {
    // Without this the lines of earlier cases would add up and the counts of 1 below would fail
    // from the second case on.
    logs->Clear();
    WriteResource(c.path, c.json);
    // Loaded as DataObject, the base of all the types here, so a refusal comes from the file's
    // content and not from a type mismatch.
    EXPECT_FALSE(Resources::Load<DataObject>(c.path)) << c.path;
    EXPECT_EQ(Errors(), 1) << c.path;
    EXPECT_EQ(logs->Count(c.logged), 1) << c.path;
    EXPECT_EQ(logs->Count(std::string("Failed to load '") + c.path + "'"), 1) << c.path;
  }
}

TEST_F(ResourcesTest, MissingFileGivesNothingQuietly) {
  // A path without a file is an ordinary answer, unlike a malformed file: the Ref is empty and no
  // error is logged.
  EXPECT_FALSE(Resources::Load<TestSettings>("Nowhere/Nothing"));
  EXPECT_FALSE(Resources::Load<TestSettings>(""));
  EXPECT_TRUE(Resources::LoadAll<TestSettings>("Nowhere").empty());
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ResourcesTest, PathsNeverLeaveTheResourcesFolder) {
  // This file lies beside the resources folder, where a path that escapes would find it. The one
  // in Inside makes that folder real, so "Inside/../../Secret" climbs out of an existing folder.
  content.Write("Secret.json", R"({"type": "ResourcesTestSettings", "m_Count": 666})");
  content.Write("resources/Inside/Secret.json",
                R"({"type": "ResourcesTestSettings", "m_Count": 1})");
  for (const char* path : {"../Secret", "Inside/../../Secret", "/../Secret", "..\\Secret"}) {
    EXPECT_FALSE(Resources::Load<TestSettings>(path)) << path;
  }
  // Folder loads keep the same rule: both paths would name the folder that holds the outer
  // Secret.json.
  EXPECT_TRUE(Resources::LoadAll<TestSettings>("..").empty());
  EXPECT_TRUE(Resources::LoadAll<TestSettings>("Inside/../..").empty());
  // A leading slash or backslashes still name a path inside.
  Ref<TestSettings> inside = Resources::Load<TestSettings>("/Inside\\Secret");
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->m_Count, 1);
}

TEST_F(ResourcesTest, LoadAllGivesMatchingAssetsInPathOrder) {
  // b is written before a, so the expected order can't come from the order of writing. Grouped/x
  // starts with the same letters as the folder and catches a match on the bare text "Group".
  WriteResource("Group/b", R"({"type": "ResourcesTestSettings", "m_Title": "b"})");
  WriteResource("Group/a", R"({"type": "ResourcesTestSettings", "m_Title": "a"})");
  WriteResource("Group/sub/c", R"({"type": "ResourcesTestDerived", "m_Title": "c"})");
  WriteResource("Group/other", R"({"type": "ResourcesTestOther"})");
  WriteResource("Grouped/x", R"({"type": "ResourcesTestSettings", "m_Title": "x"})");
  content.Write("resources/Group/notes.txt", "not an asset");

  std::vector<Ref<TestSettings>> settings = Resources::LoadAll<TestSettings>("Group");
  std::vector<std::string> titles;
  for (const auto& s : settings) titles.push_back(s->m_Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Errors(), 0) << "other types are skipped quietly";

  // Four are a, b, sub/c and other; the whole folder adds Grouped/x to make five. notes.txt counts
  // in neither, and the trailing slash makes no difference.
  EXPECT_EQ(Resources::LoadAll<DataObject>("Group/").size(), 4u);
  EXPECT_EQ(Resources::LoadAll<DataObject>("").size(), 5u) << "the whole folder";
  EXPECT_EQ(Resources::Load<TestSettings>("Group/a"), settings[0]) << "shared with Load";

  // A broken file costs only itself: the three good assets still come back and the failure is
  // logged.
  WriteResource("Group/broken", "{");
  EXPECT_EQ(Resources::LoadAll<TestSettings>("Group").size(), 3u);
  EXPECT_EQ(logs->Count("Failed to load 'Group/broken'"), 1);
}

TEST_F(ResourcesTest, CacheKeepsIdentityUntilUnloaded) {
  WriteResource("Cached", R"({"type": "ResourcesTestSettings", "m_Count": 1})");
  Ref<TestSettings> first = Resources::Load<TestSettings>("Cached");
  ASSERT_TRUE(first);
  first->m_Count = 42;  // the cache hands back this very object
  EXPECT_EQ(Resources::Load<TestSettings>("Cached"), first);
  // Slashes at either end are dropped before the cache lookup. A second entry would have been read
  // from the file and show 1, not 42.
  EXPECT_EQ(Resources::Load<TestSettings>("/Cached/")->m_Count, 42);

  // The file changes while the old object is still cached, so the 2 read below shows that
  // unloading dropped the entry.
  WriteResource("Cached", R"({"type": "ResourcesTestSettings", "m_Count": 2})");
  Resources::UnloadAsset(first.Get());
  // A Ref tests false once its object is gone but still gives the old instance ID, which the
  // comparison below relies on.
  EXPECT_FALSE(first);
  Ref<TestSettings> second = Resources::Load<TestSettings>("Cached");
  ASSERT_TRUE(second);
  EXPECT_NE(second.GetInstanceID(), first.GetInstanceID());
  EXPECT_EQ(second->m_Count, 2) << "the file is read again";

  // Destroy does not go through UnloadAsset, so the cache itself has to notice that its object has
  // died. The Step gives the destruction a frame to take effect.
  Object::Destroy(second.Get());
  Step();
  Ref<TestSettings> third = Resources::Load<TestSettings>("Cached");
  ASSERT_TRUE(third) << "a destroyed asset is not served from the cache";
  EXPECT_NE(third.GetInstanceID(), second.GetInstanceID());
  Resources::UnloadAsset(nullptr);
}

}  // namespace
}  // namespace vg::engine
