// "rapidjson" against the lua-rapidjson interface: a table of cases, each a Lua expression and
// the exact value it must give, plus the errors that raise and the file functions.
#include <string>

#include "LuaModuleTest.h"
#include "scripting/modules/LentBuffers.h"
#include "support/TempDir.h"

namespace vg::test {
namespace {

// Shared base of the case suites and the file tests: it gives Lua the module as json, a lent
// buffer, and the helpers show and result, which turn values into comparable strings.
class RapidJsonModuleTest : public LuaModuleTest {
 protected:
  // show tests json.null first, since as a userdata it would otherwise print as an address.
  // Integer keys are left out, so a decoded [1,2] gives array{1,2}. Keys are sorted as text, which
  // would put 10 before 2, so expected strings for arrays of ten or more elements would not follow
  // index order. result counts with table.pack, so a nil in front is kept: nil and a message give
  // nil | "message".
  void SetUp() override {
    LuaModuleTest::SetUp();
    // The pointer cases read this text, lent out as a native module lends its buffers.
    scripting::modules::PushLent(L, m_PointerText);
    // PushLent leaves the pointer below the length, and lua_setglobal pops the top value, so the
    // length has to be taken first.
    lua_setglobal(L, "PTR_LEN");
    lua_setglobal(L, "PTR");
    // show(v): a value written out with its Lua types (integers bare, floats with "f:", the
    // marker of decoded tables, keys sorted).
    Run(R"(
      json = require "rapidjson"
      function show(v)
        if v == json.null then return "null" end
        if math.type(v) == "float" then return "f:" .. tostring(v) end
        if type(v) == "string" then return ("%q"):format(v) end
        if type(v) ~= "table" then return tostring(v) end
        local mt = getmetatable(v)
        local parts, keys = {}, {}
        for k in pairs(v) do keys[#keys + 1] = k end
        table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
        for _, k in ipairs(keys) do
          parts[#parts + 1] = (math.type(k) == "integer" and "" or tostring(k) .. "=") .. show(v[k])
        end
        return (mt and mt.__jsontype or "") .. "{" .. table.concat(parts, ",") .. "}"
      end
      function result(...) local t = table.pack(...) local s = {}
        for i = 1, t.n do s[i] = show(t[i]) end return table.concat(s, " | ") end
    )");
  }

 private:
  // Held by the fixture so that the text behind PTR lives as long as the test does. Its 5 bytes
  // are the length that the pointer cases count on, so changing the text means changing those
  // cases too.
  const scripting::modules::LentBytes m_PointerText = std::make_shared<const std::string>("[1,2]");
};

// Both suites use this type but read it differently. The compatibility suite evaluates expression
// and expected as Lua expressions and compares the results. The error suite runs expression as a
// whole chunk, where statements are allowed, and looks for expected as literal text in the error
// message.
struct Case {
  const char* name;
  const char* expression;  // Lua, evaluated
  const char* expected;    // Lua, evaluated; compared with ==
};

class RapidJsonCompatibilityTest : public RapidJsonModuleTest,
                                   public ::testing::WithParamInterface<Case> {};

TEST_P(RapidJsonCompatibilityTest, GivesTheSameAsLuaRapidJson) {
  // The parentheses cut the expression down to its first result, so a failing decode compares as
  // plain nil; cases that also want the message go through result or select. Anything that needs
  // statements has to be wrapped in a function called on the spot. In Lua 1 == 1.0 holds and
  // tables compare by identity, so cases about number types or table contents use math.type or
  // show. Level 0 keeps the chunk position out of the error text.
  Run(std::string("local got = (") + GetParam().expression + ") local want = (" +
      GetParam().expected + ") if got ~= want then error(('got %q, want %q'):format(tostring(got), "
      "tostring(want)), 0) end");
  // The module must not leave values behind on the stack, whether the case decodes well or gets
  // nil and a message.
  EXPECT_EQ(lua_gettop(L), 0);
}

// Escapes pass through C++, then Lua, then JSON. The R"~( form leaves them to Lua, and a Lua [=[
// ]=] string leaves them to the decoder. Error offsets count bytes from zero: in '[1] 2' the stray
// 2 is at 4. MaxDepthDefaultAllows128 wraps {} 127 times for 128 levels, and 127 bracket pairs
// plus the inner {} make 256 characters. DecodePointerPrefix passes just "[1" of the buffer, so
// its nil shows that the given length is respected.
const Case kCases[] = {
    // module table
    {"Name", "json._NAME", "'rapidjson'"},
    {"Version", "json._VERSION", "'scm'"},
    {"Functions", "type(json.load) .. type(json.dump) .. type(json.object) .. type(json.array)",
     "'functionfunctionfunctionfunction'"},
    {"NullIsALightUserdataNotNull", "type(json.null) == 'userdata' and json.null ~= nil", "true"},
    {"NoIsObject", "json.isobject == nil and json.isarray == nil", "true"},
    // decode: values
    {"DecodeInteger", "result(json.decode('-42'))", "'-42'"},
    {"DecodeFloatWithPoint", "result(json.decode('1.0'))", "'f:1.0'"},
    {"DecodeExponent", "result(json.decode('1e2'))", "'f:100.0'"},
    {"DecodeMaxInt64", "json.decode('9223372036854775807')", "math.maxinteger"},
    {"DecodeBeyondInt64", "math.type(json.decode('18446744073709551615'))", "'float'"},
    {"DecodeLiterals", "result(json.decode('true'), json.decode('false'), json.decode('null'))",
     "'true | false | null'"},
    {"DecodeEscapes", R"~(json.decode([=["\u00e9\n\t\"\\\/\b\f\r"]=]))~", R"~("\xc3\xa9\n\t\"\\/\b\f\r")~"},
    {"DecodeSurrogatePair", R"~(json.decode([=["\ud83d\ude00"]=]))~", R"~("\xf0\x9f\x98\x80")~"},
    {"DecodeInvalidUtf8PassesThrough", R"~(json.decode('"\xff\xfe"'))~", R"~("\xff\xfe")~"},
    {"DecodeTables", R"~(show(json.decode('{"a":[1,{"b":null}],"c":{},"d":[]}')))~",
     R"~('object{a=array{1,object{b=null}},c=object{},d=array{}}')~"},
    {"DecodedTablesAreNamed", "tostring(json.decode('{}')):sub(1, 12) .. tostring(json.decode('[]')):sub(1, 11)",
     "'json.object:json.array:'"},
    {"DecodedMarkersAreShared", "getmetatable(json.decode('[]')) == getmetatable(json.array())", "true"},
    {"UnderflowIsZero", "json.decode('7e-325') == 0 and json.encode(json.decode('[7e-325]'))", "'[0]'"},
    {"UnderflowKeepsTheSign", "1 / json.decode('-1e-400')", "-math.huge"},
    {"SubnormalKept", "json.decode('5e-324') == 5e-324 and json.decode('-1e-320') == -1e-320", "true"},
    {"LongMantissaTinyExponent",
     "json.decode('[87855877857785.77771,0.287855877333333333335e-333]')[2] == 0.287855877333333333335e-333",
     "true"},
    {"LongMantissaRoundsExactly", "json.decode('0.1000000000000000055511151231257827021181583404541015625') == 0.1",
     "true"},
    {"NegativeBeyondInt64", "json.decode('-9223372036854775809') == -9223372036854775808.0", "true"},
    // decode: errors come back as nil, message (offset in parentheses)
    {"ErrorEmpty", "result(json.decode(''))", "'nil | \"The document is empty. (0)\"'"},
    {"ErrorMissingComma", "result(json.decode('{\"a\": [1, 2'))",
     R"~('nil | "Missing a comma or \']\' after an array element. (11)"')~"},
    {"ErrorMissingName", "result(json.decode('{bad'))", "'nil | \"Missing a name for object member. (1)\"'"},
    {"ErrorTrailingText", "result(json.decode('[1] 2'))",
     "'nil | \"The document root must not be followed by other values. (4)\"'"},
    {"ErrorComment", "json.decode('[1] // x')", "nil"},
    {"ErrorTrailingComma", "json.decode('[1,]')", "nil"},
    {"ErrorNaN", "json.decode('NaN')", "nil"},
    {"ErrorBom", "json.decode('\\xEF\\xBB\\xBF[1]')", "nil"},
    {"ErrorLoneSurrogate", R"~(json.decode([=["\ud800"]=]))~", "nil"},
    {"ErrorHugeNumber", "select(2, json.decode('1e400'))", "'Number too big to be stored in double. (0)'"},
    {"ErrorHugeMantissa", "select(2, json.decode('[1,1000e306]'))", "'Number too big to be stored in double. (3)'"},
    {"ErrorNul", "result(json.decode('[1]\\0[2]'))", "'nil | \"NUL byte in the text. (3)\"'"},
    {"ErrorDeep", "result(json.decode(string.rep('[', 100000)))",
     "'nil | \"Nesting deeper than 1000 levels. (1001)\"'"},
    {"ErrorVeryDeep", "json.decode(string.rep('[', 1000000))", "nil"},
    {"ErrorDeepObject", "json.decode(string.rep('{\"a\":', 1001) .. '1' .. string.rep('}', 1001))", "nil"},
    {"DeepWithinTheBound", "#json.decode(string.rep('[', 999) .. string.rep(']', 999))", "1"},
    // encode: plain values
    {"EncodeNil", "json.encode(nil) .. json.encode(json.null)", "'nullnull'"},
    {"EncodeBooleans", "json.encode(true) .. json.encode(false)", "'truefalse'"},
    {"EncodeEscapes", R"~(json.encode('a"b\\c\n\t\b\f\r\1\31/\xc3\xa9'))~",
     R"~('"a\\"b\\\\c\\n\\t\\b\\f\\r\\u0001\\u001F/\xc3\xa9"')~"},
    {"EncodeInvalidUtf8AsIs", R"~(json.encode('\xff'))~", R"~('"\xff"')~"},
    {"EncodeIntegralFloats", "json.encode({1990.0, 3.0, -0.0, math.mininteger, 2^53})",
     "'[1990,3,0,-9223372036854775808,9007199254740992]'"},
    {"EncodeFloats", "json.encode({12.34, 0.1, 1e300, 1e20, 5e-324})",
     "'[12.34,0.1,1e300,100000000000000000000.0,5e-324]'"},
    // encode: table shapes
    {"EmptyTable", "json.encode({})", "'{}'"},
    {"MarkedEmptyArray", "json.encode(json.array()) .. json.encode(json.object())", "'[]{}'"},
    {"MarkedArrayDropsKeys", "json.encode(json.array({1, a = 2}))", "'[1]'"},
    {"MixedTableIsAnArray", "json.encode({1, 2, a = 3})", "'[1,2]'"},
    {"HolesAreNull", "json.encode({1, nil, 3})", "'[1,null,3]'"},
    {"NonStringKeysDropped", "json.encode({x = 2, [true] = 1})", "'{\"x\":2}'"},
    {"OnlyNonStringKeys", "json.encode({[true] = 1})", "'{}'"},
    {"AnyOtherJsonTypeIsObject", "json.encode(setmetatable({}, {__jsontype = 'whatever'}))", "'{}'"},
    {"ObjectMarkerDropsElements", "json.encode(json.object({1, 2, k = 'v'}))", "'{\"k\":\"v\"}'"},
    {"JsonTypeOnAnyMetatable", "json.encode(setmetatable({a = 1}, {__jsontype = 'array'}))", "'[]'"},
    {"ObjectKeepsAMetatable",
     "(function() local mt = {} local t = setmetatable({}, mt) return json.object(t) == t and "
     "getmetatable(t) == mt and mt.__jsontype end)()",
     "'object'"},
    // marking a decoded table leaves the tables decoded alike as they were
    {"ObjectOfADecodedArray",
     "(function() local a, b = json.decode('[1]'), json.decode('[[],[2]]') json.object(a) "
     "return json.encode(a) .. json.encode(b) .. json.encode(json.decode('[]')) end)()",
     "'{}[[],[2]][]'"},
    {"ArrayOfADecodedObject",
     "(function() local o = json.decode('{\"k\":1}') json.array(o) "
     "return json.encode(o) .. json.encode(json.decode('{\"a\":{}}')) end)()",
     "'[]{\"a\":{}}'"},
    {"MarkedDecodedTableIsNamedByItsMarker",
     "tostring(json.object(json.decode('[]'))):sub(1, 12) .. getmetatable(json.decode('[]')).__jsontype",
     "'json.object:array'"},
    {"ArrayMarksAPlainTable", "getmetatable(json.array({})) == getmetatable(json.decode('[]'))", "true"},
    {"NewTableEachCall", "json.array() ~= json.array()", "true"},
    {"SharedTableTwice", "(function() local s = {1} return json.encode({s, s}) end)()", "'[[1],[1]]'"},
    // encode: options
    {"SortKeys", "json.encode({b = 1, a = 2, B = 3}, {sort_keys = true})", "'{\"B\":3,\"a\":2,\"b\":1}'"},
    {"EmptyTableAsArray", "json.encode({a = {}}, {empty_table_as_array = true})", "'{\"a\":[]}'"},
    {"EmptyObjectStaysWithTheOption", "json.encode(json.object(), {empty_table_as_array = true})", "'{}'"},
    {"Pretty", "json.encode({a = {1, 2}, b = {}, c = json.array()}, {pretty = true, sort_keys = true})",
     "'{\\n    \"a\": [\\n        1,\\n        2\\n    ],\\n    \"b\": {},\\n    \"c\": []\\n}'"},
    {"NoOptions", "json.encode({1}, nil)", "'[1]'"},
    {"OptionsReadRaw", "json.encode({1}, setmetatable({}, {__index = function() error('no') end}))", "'[1]'"},
    {"MaxDepthZeroAllowsScalars", "json.encode(1, {max_depth = 0})", "'1'"},
    {"MaxDepthDefaultAllows128",
     "(function() local t = {} for i = 1, 127 do t = {t} end return #json.encode(t) end)()", "256"},
    {"MaxDepthOption", "(function() return json.encode({{}}, {max_depth = 2}) end)()", "'[{}]'"},
    // decode of a pointer and length (the pointer set by the test)
    {"DecodePointer", "show(json.decode(PTR, PTR_LEN))", "'array{1,2}'"},
    {"DecodePointerPrefix", "json.decode(PTR, 2)", "nil"},
};

// Names must be unique within one table but may recur across the two, as MaxDepthOption does,
// because the suites have different names.
INSTANTIATE_TEST_SUITE_P(Cases, RapidJsonCompatibilityTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Separate from the compatibility suite because these calls must raise, where bad JSON text given
// to decode merely returns nil and a message.
class RapidJsonErrorTest : public RapidJsonModuleTest,
                           public ::testing::WithParamInterface<Case> {};

TEST_P(RapidJsonErrorTest, Raises) {
  const std::string error = Error(GetParam().expression);
  // find takes the text literally, so parentheses and dots in the expected messages need no
  // escaping. The full message is printed when the text is missing.
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
  EXPECT_EQ(lua_gettop(L), 0);
}

const Case kErrors[] = {
    {"Function", "json.encode({f = print})", "unsupported value type : function"},
    {"Thread", "json.encode(coroutine.create(print))", "unsupported value type : thread"},
    {"FullUserdata", "json.encode(io.stdout)", "unsupported value type : userdata"},
    {"NoValue", "json.encode()", "unsupported value type : no value"},
    {"NaN", "json.encode(0/0)", "error while encode double value."},
    {"Infinity", "json.encode({math.huge})", "error while encode double value."},
    {"MinusInfinity", "json.encode(-math.huge)", "error while encode double value."},
    {"Cycle", "local t = {} t.self = t json.encode(t)", "nested too depth"},
    {"Depth129", "local t = {} for i = 1, 128 do t = {t} end json.encode(t)", "nested too depth"},
    {"MaxDepthOption", "json.encode({{{}}}, {max_depth = 2})", "nested too depth"},
    {"HugeMaxDepthStillBounded",
     "local t = {} for i = 1, 5000 do t = {t} end json.encode(t, {max_depth = 1e9})", "nested too depth"},
    {"NaNMaxDepth", "json.encode({}, {max_depth = 0/0})", "nested too depth"},
    {"BadOption", "json.encode({}, 1)", "bad argument #2 (table expected, got number)"},
    {"DecodeNumber", "json.decode(123)", "bad argument #1 (required string or lightuserdata"},
    {"DecodeBoolean", "json.decode(true)", "bad argument #1"},
    // only bytes a native module lent out, within their length
    {"DecodeForgedPointer", "json.decode(json.null, 1)", "bad argument #1 (not a buffer handed out"},
    {"DecodePastTheEnd", "json.decode(PTR, PTR_LEN + 1)", "bad argument #2 (length 6 runs past the 5 bytes"},
    {"DecodeNegativeLength", "json.decode(PTR, -1)", "bad argument #2 (invalid length)"},
    {"MarkNumber", "json.object(5)", "bad argument #1 (optional table expected, got number)"},
    {"LoadMissing", "json.load('/nonexistent/file.json')", "error while open file: /nonexistent/file.json"},
    {"LoadBadName", "json.load({})", "bad argument #1"},
    {"DumpBadName", "json.dump({}, {})", "bad argument #2"},
    {"DumpBadOption", "json.dump({}, 'x.json', 5)", "bad argument #3"},
    {"DumpNowhere", "json.dump({}, '/nonexistent/dir/x.json')", "error while open file: /nonexistent/dir/x.json"},
    {"DumpEncodeError", "json.dump({f = print}, 'x.json')", "unsupported value type : function"},
};

INSTANTIATE_TEST_SUITE_P(Calls, RapidJsonErrorTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RapidJsonModuleTest, DumpThenLoad) {
  TempDir dir;
  const std::string good = dir.Join("good.json");
  const std::string bad = dir.Join("bad.json");
  const std::string bom = dir.Join("bom.json");
  dir.Write("bad.json", "{bad");
  // The three bytes are a UTF-8 byte order mark. load skips it, whereas decode refuses the same
  // text in the ErrorBom case. The escape \xBF ends at the bracket; a hex digit placed there would
  // be taken into it.
  dir.Write("bom.json", "\xEF\xBB\xBF[1]");
  SetGlobalString("GOOD", good);
  SetGlobalString("BAD", bad);
  SetGlobalString("BOM", bom);
  // The ~ delimiter is needed because the text contains )" in an expected message, which would end
  // a plain raw string. Table order is unspecified in Lua, so sort_keys is what makes the exact
  // text comparison possible. dump must return no value at all, not even nil. The second dump
  // writes a shorter text to the same file, so leftovers of the first would break the load. Bad
  // JSON comes back from load as nil and a message, while a file that cannot be opened raises.
  Run(R"~(
    assert(select("#", json.dump({a = {1, 2}, b = "x"}, GOOD, {sort_keys = true})) == 0)
    local f = io.open(GOOD) local text = f:read("a") f:close()
    assert(text == '{"a":[1,2],"b":"x"}', text)
    local v = json.load(GOOD)
    assert(show(v) == 'object{a=array{1,2},b="x"}', show(v))
    json.dump(json.array(), GOOD, {pretty = true})
    assert(show(json.load(GOOD)) == "array{}")
    local none, message = json.load(BAD)
    assert(none == nil and message == "Missing a name for object member. (1)", message)
    assert(show(json.load(BOM)) == "array{1}")
  )~");
}

TEST_F(RapidJsonModuleTest, StateStaysUsableAfterErrors) {
  // Each round fails once in both ways: 2000 open brackets exceed the 1000 levels decode accepts
  // and give nil, and the table that contains itself makes encode raise. Fifty rounds let anything
  // left over from a failure add up before the last decode has to work.
  Run(R"(
    for _ = 1, 50 do
      assert(json.decode(string.rep("[", 2000)) == nil)
      local t = {} t.t = t
      assert(not pcall(json.encode, t))
    end
    assert(json.decode("[1]")[1] == 1)
  )");
  // Any stack slot lost in the failing rounds would show up here.
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace vg::test
