#include <string>

#include "LuaModuleTest.h"

namespace vg::test {
namespace {

using RapidJsonModuleTest = LuaModuleTest;

TEST_F(RapidJsonModuleTest, RegisteredInPreloadAndLoaded) {
  Run(R"(
    assert(package.preload["rapidjson"])
    assert(package.loaded["rapidjson"] == require("rapidjson"))
  )");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RapidJsonModuleTest, DecodesEveryKindOfValue) {
  Run(R"(
    local json = require("rapidjson")
    local v = json.decode('{"s":"h\\u00e9","i":-42,"big":9007199254740993,"f":1.5,'
      .. '"t":true,"n":null,"a":[1,[2,{}],[]],"o":{"k":"v"}}')
    assert(v.s == "h\xc3\xa9")
    assert(math.type(v.i) == "integer" and v.i == -42)
    assert(math.type(v.big) == "integer" and v.big == 9007199254740993)
    assert(math.type(v.f) == "float" and v.f == 1.5)
    assert(v.t == true and v.n == json.null)
    assert(#v.a == 3 and v.a[1] == 1 and v.a[2][1] == 2 and next(v.a[2][2]) == nil)
    assert(v.o.k == "v")
    assert(json.decode("12") == 12 and json.decode('"x"') == "x" and json.decode("null") == json.null)
    -- above the Lua integer range only a float can hold it
    assert(math.type(json.decode("18446744073709551615")) == "float")
    -- below the smallest subnormal the value is zero, and it encodes again
    assert(json.decode("7e-325") == 0 and json.encode(json.decode("[7e-325]")) == "[0.0]")
  )");
}

TEST_F(RapidJsonModuleTest, RoundTripKeepsArraysObjectsAndEmptyContainers) {
  Run(R"(
    local json = require("rapidjson")
    local text = '{"list":[1,2,3],"empty_list":[],"empty_obj":{},"nested":{"x":[{"y":null}]}}'
    local back = json.decode(json.encode(json.decode(text)))
    assert(json.encode(back.empty_list) == "[]")
    assert(json.encode(back.empty_obj) == "{}")
    assert(json.encode(back.list) == "[1,2,3]")
    assert(back.nested.x[1].y == json.null)
    -- plain tables: 1..n is an array, anything else an object with integer keys as text
    assert(json.encode({10, 20}) == "[10,20]")
    assert(json.encode({}) == "{}")
    assert(json.encode(json.array()) == "[]")
    assert(json.encode({[1] = "a", [3] = "c"}) == '{"1":"a","3":"c"}' or
           json.encode({[1] = "a", [3] = "c"}) == '{"3":"c","1":"a"}')
    assert(json.encode(1.5) == "1.5" and json.encode(-7) == "-7" and json.encode(nil) == "null")
    assert(json.encode("a\"b\n") == '"a\\"b\\n"')
  )");
}

struct HostileCase {
  const char* name;
  const char* code;      // a chunk that must fail
  const char* expected;  // text the error must contain
};

class RapidJsonHostileTest : public LuaModuleTest,
                             public ::testing::WithParamInterface<HostileCase> {};

TEST_P(RapidJsonHostileTest, FailsWithAClearLuaError) {
  const HostileCase& c = GetParam();
  const std::string error = Error(std::string("local json = require('rapidjson')\n") + c.code);
  EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  EXPECT_EQ(lua_gettop(L), 0);
}

const HostileCase kHostileCases[] = {
    {"DeepArray", "json.decode(string.rep('[', 100000))", "nesting deeper than 1000 levels"},
    {"DeepObject", "json.decode(string.rep('{\"a\":', 1001) .. '1' .. string.rep('}', 1001))",
     "nesting deeper than 1000 levels"},
    {"InvalidUtf8", "json.decode('\"\\xff\\xfe\"')", "Invalid encoding"},
    {"TruncatedUtf8", "json.decode('\"\\xe4\\xb8\"')", "Invalid encoding"},
    {"HugeNumber", "json.decode('1e400')", "Number too big"},
    {"Truncated", "json.decode('{\"a\":[1,2')", "invalid JSON at offset"},
    {"TrailingGarbage", "json.decode('[1] x')", "not be followed"},
    {"EmbeddedNul", "json.decode('[1]\\0[2]')", "NUL byte in JSON text at offset 3"},
    {"NotAString", "json.decode({})", "bad argument #1 (string expected, got table)"},
    {"EncodeCycle", "local t = {} t.self = t json.encode(t)", "cycle"},
    {"EncodeDeep", "local t = {} local c = t for i = 1, 1100 do c[1] = {} c = c[1] end json.encode(t)",
     "nesting deeper than 1000 levels"},
    {"EncodeInvalidUtf8", "json.encode({'\\xff'})", "invalid UTF-8 in string"},
    {"EncodeInvalidUtf8Key", "json.encode({['\\xc0'] = 1})", "invalid UTF-8 in object key"},
    {"EncodeNaN", "json.encode(0/0)", "NaN or infinity"},
    {"EncodeInfinity", "json.encode({math.huge})", "NaN or infinity"},
    {"EncodeFunction", "json.encode({f = print})", "cannot encode a value of type function"},
    {"EncodeBooleanKey", "json.encode({[true] = 1})", "table key of type boolean"},
    {"EncodeNothing", "json.encode()", "value expected"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, RapidJsonHostileTest, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RapidJsonModuleTest, SharedTableIsNotACycle) {
  Run(R"(
    local json = require("rapidjson")
    local shared = {1}
    assert(json.encode({shared, shared}) == "[[1],[1]]")
  )");
}

TEST_F(RapidJsonModuleTest, StateStaysUsableAfterErrors) {
  Run(R"(
    local json = require("rapidjson")
    for _ = 1, 50 do
      assert(not pcall(json.decode, string.rep("[", 2000)))
      local t = {} t.t = t
      assert(not pcall(json.encode, t))
    end
    assert(json.decode("[1]")[1] == 1)
  )");
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace vg::test
