// The protocol hold-back tool driven from Lua: the request's own table is listed and edited.
#include "scripting/ScriptingTest.h"
#include "core/proto/ProtoModifier.h"
#include "engine/scene/Scenode.h"

namespace vg::test {
namespace {

using core::ProtoInfo;
using core::ProtoModifier;
using core::ProtoValueType;

// Starts the script system with an empty main script and puts one tool into the scene. Tests reach
// the same object from both sides: through the tool pointer in C++ and through
// ProtoModifier.Instance() in Lua.
class LuaProtoModifierTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    WriteScript("main", "");
    StartSystem();
    tool = engine::Scenode::Create("[ProtoModifier]")->AddComponent<ProtoModifier>();
  }
  scripting::LuaState& lua() { return *system->luaEnv(); }
  std::string Run(const std::string& expression) { return Eval(lua(), expression); }
  // Looks a row up by path because the order of the rows follows the traversal of a Lua table,
  // which is not fixed. The pointer leads into the tool's own list, and Send may rebuild that
  // list, so call this again afterwards. An unknown path gives null.
  ProtoInfo* Field(const std::string& path) {
    for (ProtoInfo& info : tool->m_blockedProtoInfos) {
      if (info.Path == path) return &info;
    }
    return nullptr;
  }
  ProtoModifier* tool = nullptr;
};

TEST_F(LuaProtoModifierTest, ScriptsAskWhetherANameIsHeldBack) {
  struct Case {
    const char* script;
    const char* expected;
  };
  // The rows run in order on one shared tool: the second switches it on, which is why the first
  // and third ask the same question and expect different answers.
  const Case cases[] = {
      {"return ProtoModifier.Instance():IsProtoNeedBlock('PlayerChatSpeakReq')", "false"},  // disabled
      {"ProtoModifier.Instance().Enabled = true return ProtoModifier.Instance().Enabled", "true"},
      {"return ProtoModifier.Instance():IsProtoNeedBlock('PlayerChatSpeakReq')", "true"},
      {"return ProtoModifier.Instance():IsProtoNeedBlock('Login')", "false"},
  };
  for (const Case& c : cases) {
    // Run evaluates an expression, but these scripts are statements that end in a return. Wrapping
    // each in a global function, redefined every round, turns it into the expression probe().
    lua().DoString("function probe() " + std::string(c.script) + " end", "test");
    EXPECT_EQ(Run("probe()"), c.expected) << c.script;
  }
  EXPECT_TRUE(tool->Enabled);
}

TEST_F(LuaProtoModifierTest, SendWritesTheTestersEditIntoTheScriptsTable) {
  lua().DoString(R"lua(
    req = { to = 5, msg = "hi", opt = { n = 2 }, rate = 0.5, urgent = false }
    ProtoModifier.Instance():AddToQueue("PlayerChatSpeakReq", req, 3)
  )lua", "test");
  ASSERT_EQ(tool->m_blockedProtoName, "PlayerChatSpeakReq");
  // The third argument of AddToQueue is kept with the queued request as its Index.
  ASSERT_EQ(tool->m_protoQueue.front().Index, 3);
  struct Case {
    const char* path;
    ProtoValueType type;
    const char* value;
  };
  // Nested tables are flattened into dotted paths, so opt gets no row of its own and five rows
  // remain. Lua's integer 5 is listed as Int64 and its float 0.5 as Double. A boolean is shown as
  // "False", yet the lower-case "true" entered below is accepted too.
  const Case cases[] = {{"to", ProtoValueType::Int64, "5"},       {"msg", ProtoValueType::String, "hi"},
                        {"opt.n", ProtoValueType::Int64, "2"},    {"rate", ProtoValueType::Double, "0.5"},
                        {"urgent", ProtoValueType::Boolean, "False"}};
  ASSERT_EQ(tool->m_blockedProtoInfos.size(), std::size(cases));
  for (const Case& c : cases) {
    const ProtoInfo* info = Field(c.path);
    ASSERT_NE(info, nullptr) << c.path;
    EXPECT_EQ(info->Type, c.type) << c.path;
    EXPECT_EQ(info->Value, c.value) << c.path;
  }

  // These edits change only the text in the tool's rows; the script's table keeps its old values
  // until Send converts them and writes them back.
  Field("opt.n")->Value = "7";
  Field("msg")->Value = "bye";
  Field("urgent")->Value = "true";
  lua().DoString("ProtoModifier.Instance():Send()", "test");
  // math.type tells an integer from a float, so this also proves that the text "7" was converted
  // by the row's type and not stored as a string.
  EXPECT_EQ(Run("math.type(req.opt.n) .. ' ' .. req.opt.n"), "integer 7");
  EXPECT_EQ(Run("req.msg"), "bye");
  EXPECT_EQ(Run("req.urgent"), "true");
  // An untouched row makes the trip through text as well and has to come back as the same float.
  EXPECT_EQ(Run("math.type(req.rate) .. ' ' .. req.rate"), "float 0.5");
  // Repeats are allowed by default: the request stays and is listed again from the edited table.
  ASSERT_NE(Field("opt.n"), nullptr);
  EXPECT_EQ(Field("opt.n")->Value, "7");
}

TEST_F(LuaProtoModifierTest, ArrayElementsAreListedByIndexAndWrittenBack) {
  lua().DoString(R"lua(
    req = { items = { { id = 1 }, { id = 2 }, 99 } }
    ProtoModifier.Instance():AddToQueue("BuyReq", req, 0)
  )lua", "test");
  ASSERT_EQ(tool->m_blockedProtoInfos.size(), 2u);  // the scalar element is not listed
  // The number in the path is Lua's own index, counted from 1, so items.2 is the element whose id
  // is 2.
  ASSERT_NE(Field("items.2.id"), nullptr);
  Field("items.2.id")->Value = "20";
  lua().DoString("ProtoModifier.Instance():Send()", "test");
  // Only the edited element changes; its neighbour and the unlisted scalar 99 survive the
  // write-back.
  EXPECT_EQ(Run("req.items[2].id .. ' ' .. req.items[1].id .. ' ' .. req.items[3]"), "20 1 99");
}

TEST_F(LuaProtoModifierTest, AValueThatDoesNotConvertFailsSendInTheScript) {
  tool->m_allowRepeated = false;
  lua().DoString(R"lua(
    req = { a = 1, b = 2 }
    ProtoModifier.Instance():AddToQueue("Req", req, 0)
  )lua", "test");
  Field("a")->Value = "not a number";
  Field("b")->Value = "5";
  // Whether a or b is listed first depends on the traversal of the Lua table, so the order is
  // noted before Send can touch the list. The check on b below holds only when a came first.
  const bool aFirst = tool->m_blockedProtoInfos.front().Path == "a";
  // The pcall turns the failed conversion into a false result and a message. Both go into globals,
  // where Run can read them.
  lua().DoString("ok, err = pcall(function() ProtoModifier.Instance():Send() end)", "test");
  EXPECT_EQ(Run("ok"), "false");
  EXPECT_NE(Run("err").find("not a valid 64-bit integer"), std::string::npos) << Run("err");
  // Fields after the bad one are not applied.
  if (aFirst) {
    EXPECT_EQ(Run("req.b"), "2");
  }
  // The conversion fails before anything is written, so a keeps its old value.
  EXPECT_EQ(Run("req.a"), "1");
}

TEST_F(LuaProtoModifierTest, ASecondRequestReplacesTheFirstAndClearAllEmptiesTheQueue) {
  lua().DoString(R"lua(
    first = { x = 1 }
    second = { y = 2 }
    local tool = ProtoModifier.Instance()
    tool:AddToQueue("First", first, 1)
    tool:AddToQueue("Second", second, 2)
  )lua", "test");
  // The queue holds one request at a time: adding Second dropped First along with its row x.
  ASSERT_EQ(tool->m_protoQueue.size(), 1u);
  EXPECT_EQ(tool->m_blockedProtoName, "Second");
  ASSERT_EQ(tool->m_blockedProtoInfos.size(), 1u);
  EXPECT_EQ(tool->m_blockedProtoInfos[0].Path, "y");

  // Send finds an empty queue here and has to return without raising an error.
  lua().DoString("ProtoModifier.Instance():ClearAll() ProtoModifier.Instance():Send()", "test");
  EXPECT_TRUE(tool->m_protoQueue.empty());
  EXPECT_TRUE(tool->m_blockedProtoInfos.empty());
}

TEST_F(LuaProtoModifierTest, ATableThatContainsItselfIsListedToABoundedDepth) {
  lua().DoString(R"lua(
    req = { n = 1 }
    req.self = req
    ProtoModifier.Instance():AddToQueue("Loop", req, 0)
  )lua", "test");
  // The table leads back to itself without end, through self, self.self and so on. The depth limit
  // stops the walk with a log message, and the rows found near the top are still listed.
  EXPECT_NE(Field("n"), nullptr);
  EXPECT_TRUE(logs->Contains("too deep"));
}

TEST_F(LuaProtoModifierTest, InstanceIsClearedWhenTheToolIsDestroyed) {
  EXPECT_EQ(Run("ProtoModifier.Instance() ~= nil"), "true");
  // The component goes down with its node. Lua must then see nil, not a handle to a destroyed
  // object.
  engine::Object::DestroyImmediate(tool->node());
  EXPECT_EQ(Run("ProtoModifier.Instance() == nil"), "true");
}

}  // namespace
}  // namespace vg::test
