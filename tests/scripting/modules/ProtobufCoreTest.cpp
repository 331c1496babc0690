// The core functions of "protobuf.c" called directly, as a wrapper calls them.
#include <cstdint>

#include "ProtobufTest.h"

namespace vg::test {
namespace {

// Checks the native protobuf module from Lua: registering descriptors, writing, reading, decoding
// and packing messages, and how long the handles and lent buffers live. The fixture makes an
// environment, ties it to a gc object and registers the test descriptors; writers, readers and
// patterns are then made from that environment by type name. Many tests write a message with one
// part of the module and read it with another, or compare it with literal wire bytes. Handles are
// plain values in Lua, so much of the file is about who owns the object behind one and when it
// must be refused.
class ProtobufCoreTest : public ProtobufTest {
 protected:
  void SetUp() override {
    ProtobufTest::SetUp();
    // Both are globals because each Run() is a chunk of its own, whose locals are gone afterwards.
    // gc must stay referenced for as long as env is used: once it is collected, env is freed with
    // it.
    Run("env = c._env_new() gc = c._gc(env) c._env_register(env, SET)");
  }
};

TEST_F(ProtobufCoreTest, ModuleHasEveryCoreFunction) {
  // The long string is split at white space, so names can be added on any line of it. The three
  // names that must be nil keep load, encode and decode out of the core module.
  Run(R"(
    for name in ([[_env_new _env_register _env_type _env_enum_id _last_error _gc _add_pattern
        _add_rmessage _decode _wmessage_new _wmessage_int _wmessage_real _wmessage_string
        _wmessage_message _wmessage_buffer _wmessage_buffer_string _wmessage_delete _rmessage_new
        _rmessage_int _rmessage_real _rmessage_string _rmessage_message _rmessage_size
        _pattern_new _pattern_size _pattern_pack _pattern_unpack _rmessage_delete
        _pattern_delete]]):gmatch("%S+") do
      assert(type(c[name]) == "function", name)
    end
    assert(c.load == nil and c.encode == nil and c.decode == nil)
    assert(type(env) == "userdata" and getmetatable(gc))
  )");
}

// A field's code is its kind, plus 128 if it is repeated: floats is 128 + 2 = 130 and nodes is 128
// + 6 = 134. A map field counts as a repeated message of its entry type. Enum and message fields
// give their type name as a second result, which is nil for the others. Code 0 stands for an
// unknown type or field, and also for an extension asked of a message it does not extend.
TEST_F(ProtobufCoreTest, TypeCodesAndTypeNames) {
  // Without a field name, _env_type answers whether the type exists, for enums as well as
  // messages. select("#", ...) tells no result at all from a returned nil, which a plain
  // comparison would not.
  Run(R"(
    local cases = {
      {"vgtest.Scalars", "i32", 1}, {"vgtest.Scalars", "s32", 1}, {"vgtest.Scalars", "fl", 2},
      {"vgtest.Scalars", "db", 2}, {"vgtest.Scalars", "flag", 3},
      {"vgtest.Scalars", "mood", 4, "vgtest.Mood"}, {"vgtest.Scalars", "text", 5},
      {"vgtest.Node", "child", 6, "vgtest.Node"}, {"vgtest.Scalars", "f64", 7},
      {"vgtest.Scalars", "sf64", 7}, {"vgtest.Scalars", "f32", 8}, {"vgtest.Scalars", "sf32", 8},
      {"vgtest.Scalars", "blob", 9}, {"vgtest.Scalars", "i64", 10}, {"vgtest.Scalars", "s64", 10},
      {"vgtest.Scalars", "u32", 11}, {"vgtest.Scalars", "u64", 11},
      {"vgtest.Arrays", "floats", 130}, {"vgtest.Arrays", "moods", 132, "vgtest.Mood"},
      {"vgtest.Arrays", "nodes", 134, "vgtest.Node"},
      {"vgtest.Holder", "counts", 134, "vgtest.Holder.CountsEntry"},
      {"vgtest.Holder", "vgtest.tag", 1}, {"vgtest.Holder", "vgtest.Ext.note", 5},
      {"vgtest.Scalars", "nope", 0}, {"vgtest.Nope", "i32", 0}, {"vgtest.Scalars", "vgtest.tag", 0},
    }
    for _, case in ipairs(cases) do
      local code, name = c._env_type(env, case[1], case[2])
      assert(code == case[3], case[2] .. " " .. tostring(code))
      assert(name == case[4], case[2] .. " " .. tostring(name))
    end
    assert(c._env_type(env, "vgtest.Scalars") == true and c._env_type(env, "vgtest.Mood") == true)
    assert(c._env_type(env, "vgtest.Nope") == false)
    assert(c._env_type(env, "google.protobuf.FileDescriptorSet") == true)
    assert(c._env_enum_id(env, "vgtest.Mood", "ANGRY") == 2)
    assert(select("#", c._env_enum_id(env, "vgtest.Mood", "SAD")) == 0)
    assert(select("#", c._env_enum_id(env, "vgtest.Nope", "CALM")) == 0)
  )");
}

TEST_F(ProtobufCoreTest, RegisterTakesFilesInAnyOrderAndSkipsKnownOnes) {
  // The callback returns the bytes it is given, so t.file holds each file descriptor still
  // serialized and ready to be wrapped again. A length is split into its low seven bits with the
  // continuation bit set and the rest: 300 gives 300 % 128 | 128 = 172 and 300 // 128 = 2. That
  // form holds up to 16383. Reversing the set puts the importing file before the one it needs.
  Run(R"(
    c._env_register(env, SET)  -- again: every file is known, nothing fails
    -- The set itself decodes without registering descriptor.proto; reverse its files.
    local t = {}
    assert(c._decode(env, function(_, bytes) return bytes end, t, "google.protobuf.FileDescriptorSet", SET))
    assert(#t.file == 2)
    local fresh = c._env_new()
    local out = ""
    for i = 2, 1, -1 do  -- length-delimited field 1, two-byte lengths
      out = out .. "\10" .. string.char(#t.file[i] % 128 | 128, #t.file[i] // 128) .. t.file[i]
    end
    c._env_register(fresh, out)
    assert(c._env_type(fresh, "vgtest3.Packed3", "node") == 6)
  )");
}

// One input that registration must refuse. The name becomes part of the test name, so it must be
// unique and hold just letters, digits or underscores. The detail is pasted between single quotes
// in Lua, so it must hold no quote or backslash.
struct RegisterFailure {
  const char* name;
  const char* bytes;  // a Lua expression
  const char* detail;
};

class ProtobufRegisterFailureTest : public ProtobufTest,
                                    public ::testing::WithParamInterface<RegisterFailure> {};

// The raised error says no more than "register fail"; the cause is fetched from the environment.
// This class derives from ProtobufTest directly, so its environment starts with nothing
// registered, which the missing import case relies on.
TEST_P(ProtobufRegisterFailureTest, RaisesRegisterFailWithTheDetailInLastError) {
  Run("env = c._env_new()");
  const std::string error = Error(std::string("c._env_register(env, ") + GetParam().bytes + ")");
  EXPECT_NE(error.find("register fail"), std::string::npos) << error;
  // Reading the last error also clears it, so the second call must give the empty string. The text
  // is kept in a local first because a second call in the message would find nothing.
  Run(std::string("local e = c._last_error(env) assert(e:find('") + GetParam().detail +
      "', 1, true), e) assert(c._last_error(env) == '')");
}

// The bytes pass through two languages: '\\255' here is '\255' in Lua, which is one byte. The last
// case is a function called on the spot, since it must first decode SET to cut out its second
// file.
const RegisterFailure kRegisterFailures[] = {
    {"Garbage", "'\\255\\255\\255'", "cannot read the descriptor set"},
    {"EmptySet", "''", "empty descriptor set"},
    // The proto3 file alone: its import is neither in the set nor registered.
    {"MissingDependency",
     "(function() local t = {} c._decode(env, function(_, b) return b end, t, "
     "'google.protobuf.FileDescriptorSet', SET) return '\\10' .. string.char(#t.file[2] % 128 | 128, "
     "#t.file[2] // 128) .. t.file[2] end)()",
     "dependency error: wrapper_test3.proto needs wrapper_test.proto"},
};

INSTANTIATE_TEST_SUITE_P(Sets, ProtobufRegisterFailureTest, ::testing::ValuesIn(kRegisterFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Values are cut to the width of the field. 1.9 loses its fraction, 2^32 + 1 keeps its low 32 bits
// and becomes 1, and -1 in u32 reads as 4294967295. In u64 it stays -1, because Lua integers are
// signed 64-bit numbers. A float too large for i64 stops at math.maxinteger, while NaN becomes 0,
// which is the default and so leaves no field to decode.
TEST_F(ProtobufCoreTest, WriterKeepsIntegerBitsAsTheFieldDeclares) {
  // roundTrip() writes one field, serializes, deletes the writer and decodes the bytes, returning
  // both the value and the bytes. The semicolon before the parenthesis matters: without it Lua
  // would read the next line as a call on the result of _wmessage_new. Passing error as the decode
  // callback makes the test fail if a sub-message turns up where none is expected.
  Run(R"(
    local function roundTrip(field, value, write)
      local w = c._wmessage_new(env, "vgtest.Scalars")
      ;(write or c._wmessage_int)(w, field, value)
      local bytes = c._wmessage_buffer_string(w)
      c._wmessage_delete(w)
      local t = {}
      assert(c._decode(env, error, t, "vgtest.Scalars", bytes))
      return t[field], bytes
    end
    local cases = {
      {"i32", 1.9, 1}, {"i32", -1.9, -1}, {"i32", 2^32 // 1 + 1, 1}, {"i32", -5, -5},
      {"i32", "12", 12}, {"i32", {}, nil},  -- anything else is 0, the default: not written
      {"u32", -1, 4294967295}, {"i64", math.mininteger, math.mininteger},
      {"i64", math.maxinteger, math.maxinteger}, {"u64", -1, -1}, {"s32", -7, -7},
      {"s64", math.mininteger, math.mininteger}, {"f64", -1, -1}, {"sf32", -3, -3},
      {"sf64", math.mininteger, math.mininteger}, {"i64", 1e300, math.maxinteger},
      {"i64", 0/0, nil},
      -- fixed32 keeps its unsigned value
      {"f32", 3000000000, 3000000000}, {"f32", 4294967295, 4294967295},
      {"flag", 1, true},
    }
    for _, case in ipairs(cases) do
      local got = roundTrip(case[1], case[2])
      assert(got == case[3], case[1] .. " " .. tostring(case[2]) .. " -> " .. tostring(got))
    end
    assert(roundTrip("fl", 0.1, c._wmessage_real) == 0.10000000149011612)
    assert(roundTrip("db", 0.1, c._wmessage_real) == 0.1)
    assert(roundTrip("text", 12, c._wmessage_string) == "12")
    assert(roundTrip("blob", "a\0b", c._wmessage_string) == "a\0b")
    assert(roundTrip("mood", "HAPPY", c._wmessage_string) == "HAPPY")
    -- Plain optional fields at their defaults are not written at all.
    local _, bytes = roundTrip("answer", 42)
    assert(bytes == "")
    assert(select(2, roundTrip("greeting", "hello", c._wmessage_string)) == "")
    assert(select(2, roundTrip("mood2", "ANGRY", c._wmessage_string)) == "")
    assert(select(2, roundTrip("ratio", 0.5, c._wmessage_real)) == "")
    assert(select(2, roundTrip("i32", 0)) == "")
  )");
}

// The writer sits in the global w so that it lasts from chunk to chunk. A refused call must leave
// it usable, since the later steps go on with the same handle.
TEST_F(ProtobufCoreTest, WriterErrors) {
  Run("w = c._wmessage_new(env, 'vgtest.Scalars')");
  EXPECT_NE(Error("c._wmessage_real(w, 'db', 'x')").find("number expected"), std::string::npos);
  EXPECT_NE(Error("c._wmessage_string(w, 'mood', 'SAD')").find("Write string error : SAD"),
            std::string::npos);
  // The number is turned into the text "1" and looked up as a name, so an enum cannot be set by
  // number through the string function; _wmessage_int does that.
  EXPECT_NE(Error("c._wmessage_string(w, 'mood', 1)").find("Write string error : 1"),
            std::string::npos);
  EXPECT_NE(Error("c._wmessage_string(w, 'text', {})").find("string expected"), std::string::npos);
  EXPECT_NE(Error("c._wmessage_int(nil, 'i32', 1)").find("userdata 1 is nil"), std::string::npos);
  // env is a live handle, but of another kind, and must be refused just as a deleted writer is
  // further down.
  EXPECT_NE(Error("c._wmessage_int(env, 'i32', 1)").find("not a live writer handle"),
            std::string::npos);
  Run(R"(
    c._wmessage_int(w, "bogus", 1)  -- a name the type lacks is ignored
    assert(c._wmessage_new(env, "vgtest.Nope") == nil)
    c._wmessage_delete(w)
    c._wmessage_delete(w)  -- twice, and NULL: ignored
    c._wmessage_delete(nil)
  )");
  // The Lua value in w is unchanged by the delete, so the module itself has to know that the
  // object behind it is gone.
  EXPECT_NE(Error("c._wmessage_int(w, 'i32', 1)").find("not a live writer handle"),
            std::string::npos);
  // proto3 string fields must hold UTF-8 (the peer's parser refuses anything else)
  Run("w3 = c._wmessage_new(env, 'vgtest3.Packed3')");
  EXPECT_NE(Error("c._wmessage_string(w3, 'text', '\\xff')").find("invalid UTF-8"),
            std::string::npos);
  Run("c._wmessage_delete(w3)");
}

// A child writer belongs to its parent: it is never deleted on its own and cannot be used once the
// parent is gone. Asking for a child is enough to put it in the output, so the first kid, which
// gets no values, still appears as an empty element.
TEST_F(ProtobufCoreTest, ChildWritersNestAndEmptyChildrenArePresent) {
  // The callback runs three times, for the child and the two kids, and its return value is what
  // lands in the table. Here that is the raw bytes, so kids[2] can be decoded in a second step.
  // The passing of ptr and len covers the form of _decode that takes a lent buffer instead of a
  // string.
  Run(R"(
    local w = c._wmessage_new(env, "vgtest.Node")
    c._wmessage_string(w, "name", "root")
    local child = c._wmessage_message(w, "child")
    c._wmessage_int(child, "id", 7)
    c._wmessage_message(w, "kids")
    local kid = c._wmessage_message(w, "kids")
    c._wmessage_string(kid, "name", "second")
    local ptr, len = c._wmessage_buffer(w)
    assert(type(ptr) == "userdata" and math.type(len) == "integer")
    local t = {}
    local subs = {}
    assert(c._decode(env, function(typeName, bytes) subs[#subs + 1] = typeName return bytes end,
                     t, "vgtest.Node", ptr, len))
    assert(t.name == "root" and #t.kids == 2 and t.kids[1] == "" and #subs == 3)
    assert(subs[1] == "vgtest.Node")
    local k = {}
    assert(c._decode(env, error, k, "vgtest.Node", t.kids[2]))
    assert(k.name == "second" and k.id == nil)  -- required fields are not checked
    c._wmessage_delete(w)
    assert(not pcall(c._wmessage_int, child, "id", 1))  -- children die with their parent
  )");
}

TEST_F(ProtobufCoreTest, WritersNestNoDeeperThanTheBound) {
  // Each pass opens a child of the child before it, so 200 passes must run into the bound. root is
  // global because the error ends the chunk and its locals, and the outermost writer is still
  // needed for the delete.
  const std::string error = Error(R"(
    local w = c._wmessage_new(env, "vgtest.Node")
    root = w
    for i = 1, 200 do w = c._wmessage_message(w, "child") end
  )");
  EXPECT_NE(error.find("nesting deeper than 100 levels"), std::string::npos) << error;
  Run("c._wmessage_delete(root)");
}

// A tag is the field number times 8 plus the wire type. In the first input 8 is field 1 as a
// varint, seen twice, so 2 wins over 1. The bytes 248 and 6 make 120 + 6 * 128 = 888, which is
// field 111 with wire type 0; its value 5 is skipped, and 16 then gives field 2 the value 3.
TEST_F(ProtobufCoreTest, DecodeFollowsTheWire) {
  // For the repeated field, 26 is field 3 as a block of 3 bytes and 24 the same field as a single
  // varint; both add to one list. In the group input, 43 opens field 5 and 44 closes it, so the
  // body is the two bytes between them, and 24 goes on with field 3. A map entry arrives as bytes
  // and needs a decode of its own under the entry type.
  Run(R"(
    local function decode(typeName, bytes)
      local t = {}
      local ok = c._decode(env, function(_, b) return b end, t, typeName, bytes)
      return ok, t
    end
    -- a later occurrence overwrites; unknown field numbers are skipped
    local ok, t = decode("vgtest.Scalars", "\8\1\8\2\248\6\5\16\3")
    assert(ok and t.i32 == 2 and t.i64 == 3)
    -- an enum number without a name stores nothing
    ok, t = decode("vgtest.Scalars", "\128\1\9")
    assert(ok and t.mood == nil)
    -- packed and unpacked forms of repeated scalars both read
    ok, t = decode("vgtest.Arrays", "\26\3\1\2\3\24\4\34\2\5\6\32\7")
    assert(ok and table.concat(t.ints, ",") == "1,2,3,4" and table.concat(t.loose, ",") == "5,6,7")
    ok, t = decode("vgtest.Scalars", "")
    assert(ok and next(t) == nil)
    -- extensions read under their full names
    ok, t = decode("vgtest.Holder", "\160\6\9\170\6\2hi")
    assert(ok and t["vgtest.tag"] == 9 and t["vgtest.Ext.note"] == "hi")
    -- map entries are messages of their own
    ok, t = decode("vgtest.Holder", "\18\5\10\1k\16\3")
    assert(ok and #t.counts == 1)
    local entry = select(2, decode("vgtest.Holder.CountsEntry", t.counts[1]))
    assert(entry.key == "k" and entry.value == 3)
    -- a group's body is handed over like a sub-message's bytes
    ok, t = decode("vgtest.Holder", "\43\8\7\44\24\1")
    assert(ok and t.bag == "\8\7" and t.number == 1)
    assert(c._env_type(env, "vgtest.Holder", "bag") == 6)
  )");
}

// One broken input for a given message type. The bytes are pasted into the chunk as Lua source,
// and the name is used as the test's suffix.
struct MalformedCase {
  const char* name;
  const char* type;
  const char* bytes;  // a Lua string literal
  bool readerRefuses = true;  // libprotobuf keeps a field of the wrong wire type as unknown
};

class ProtobufMalformedTest : public ProtobufCoreTest,
                              public ::testing::WithParamInterface<MalformedCase> {};

// Bad input is an ordinary result here, not a Lua error: _decode returns false and leaves a text
// in the last error, and _rmessage_new returns no value at all. The two may differ on the same
// bytes, hence the flag.
TEST_P(ProtobufMalformedTest, DecodeAndReaderRefuseWithoutRaising) {
  const std::string code = std::string("local bytes = ") + GetParam().bytes + " local type = '" +
                           GetParam().type + R"('
    assert(c._decode(env, function(_, b) return b end, {}, type, bytes) == false)
    assert(c._last_error(env):find("decode context error", 1, true))
    assert(select("#", c._rmessage_new(env, type, bytes)) == (READER_REFUSES and 0 or 1))
  )";
  // The flag goes in as a global because the raw string cannot take C++ values. It must be set
  // before the chunk runs.
  lua_pushboolean(L, GetParam().readerRefuses);
  lua_setglobal(L, "READER_REFUSES");
  Run(code);
  EXPECT_EQ(lua_gettop(L), 0);
}

// Some of the inputs by their tags: 114 is field 14 with a length, which claims 5 bytes where 2
// follow. The huge length is 2^31 - 1, so adding it to a position could overflow 32 bits. 13 is
// field 1 as a fixed32, though i32 is a varint, and 12 ends a group that was never opened. 203 and
// 62 make 75 + 62 * 128 = 8011, the start of group 1001, repeated 200 times without an end.
const MalformedCase kMalformedCases[] = {
    {"TruncatedVarint", "vgtest.Scalars", "'\\8\\255'"},
    {"TruncatedLength", "vgtest.Scalars", "'\\114\\5ab'"},
    {"HugeLength", "vgtest.Scalars", "'\\114\\255\\255\\255\\255\\7'"},
    {"WrongWireType", "vgtest.Scalars", "'\\13\\1\\2\\3\\4'", false},
    {"FieldZero", "vgtest.Scalars", "'\\0\\1'"},
    {"StrayEndGroup", "vgtest.Scalars", "'\\12'"},
    {"TruncatedPacked", "vgtest.Arrays", "'\\10\\8\\0\\0\\128\\63'"},
    {"TruncatedFixed64", "vgtest.Scalars", "'\\65\\1\\2'"},
    {"DeepUnknownGroups", "vgtest.Scalars", "string.rep('\\203\\62', 200)"},
};

INSTANTIATE_TEST_SUITE_P(Bytes, ProtobufMalformedTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Failures fall into two kinds. An unknown type is reported by a false result and the last error,
// while an error raised in the callback and a wrong argument are raised to the caller.
TEST_F(ProtobufCoreTest, DecodeErrorsOfTheCallbackAndTheArguments) {
  // The bytes 18 and 0 are field 2 with an empty body, the shortest input that makes the callback
  // run. The last call passes a handle as the pointer along with a length of -1, and the error
  // names the length, so that is checked before the pointer.
  Run(R"(
    assert(c._decode(env, error, {}, "vgtest.Nope", "") == false)
    assert(c._last_error(env):find("Proto not found", 1, true))
    local ok, err = pcall(c._decode, env, function() error("boom") end, {}, "vgtest.Node", "\18\0")
    assert(not ok and err:find("boom"), err)
    ok, err = pcall(c._decode, env, error, {}, "vgtest.Node", 12)
    assert(not ok and err:find("string or pointer and length expected"), err)
    ok, err = pcall(c._decode, env, error, {}, "vgtest.Node", c._env_new(), -1)
    assert(not ok and err:find("invalid length"), err)
  )");
  EXPECT_EQ(lua_gettop(L), 0);
}

// Every reader of a pointer and length takes only bytes lent out that are still alive, within
// their length: a freed or replaced buffer and a forged address are refused, never read.
TEST_F(ProtobufCoreTest, PointersOnlyToLiveBuffersTheModuleLentOut) {
  // Lua code cannot make a light userdata from a number, so the made-up address has to come from
  // C++.
  lua_pushlightuserdata(L, reinterpret_cast<void*>(std::uintptr_t{0x10}));
  lua_setglobal(L, "FORGED");
  // Each reader is first given a live buffer and must return "lent", so a later refusal cannot
  // come from a reader that fails on everything. The name "lent" serializes to a tag, a length and
  // 4 characters, 6 bytes in all, which is why one more gives "length 7". A case may return its
  // writer as a third value, keeping it for the delete at the end; for the others that delete gets
  // nil or a freed handle and does nothing.
  Run(R"(
    local json = require "rapidjson"
    local pat = c._pattern_new(env, "vgtest.Node", "@name %s")
    c._add_pattern(gc, pat)
    local readers = {
      decode = function(p, n)
        local t = {}
        assert(c._decode(env, error, t, "vgtest.Node", p, n))
        return t.name
      end,
      rmessage = function(p, n)
        local r = assert(c._rmessage_new(env, "vgtest.Node", p, n))
        local name = c._rmessage_string(r, "name", 0)
        c._rmessage_delete(r)
        return name
      end,
      unpack = function(p, n) return (c._pattern_unpack(pat, "s", 0, p, n)) end,
      json = function(p, n) json.decode(p, n) return "lent" end,  -- not JSON: only not refused
    }
    local function writer()
      local w = c._wmessage_new(env, "vgtest.Node")
      c._wmessage_string(w, "name", "lent")
      return w
    end
    -- a writer's buffer lent out, then `after(writer)`
    local function lentThen(after)
      return function()
        local w = writer()
        local p, n = c._wmessage_buffer(w)
        after(w)
        return p, n, w
      end
    end
    local refused = {
      {"writer deleted", "or one since freed", lentThen(c._wmessage_delete)},
      {"serialized again", "or one since freed", lentThen(c._wmessage_buffer)},
      {"serialized again as a string", "or one since freed", lentThen(c._wmessage_buffer_string)},
      {"child of a deleted parent", "or one since freed", function()
        local w = writer()
        local child = c._wmessage_message(w, "child")
        c._wmessage_string(child, "name", "lent")
        local p, n = c._wmessage_buffer(child)
        c._wmessage_delete(w)
        return p, n
      end},
      {"past the end", "(length 7 runs past the 6 bytes", function()
        local p, n, w = lentThen(function() end)()
        return p, n + 1, w
      end},
      {"any number as an address", "not a buffer handed out", function() return FORGED, 8 end},
      {"a handle as an address", "not a buffer handed out", function() return env, 4 end},
      {"another module's sentinel", "not a buffer handed out", function() return json.null, 1 end},
    }
    for name, read in pairs(readers) do
      local w = writer()
      local p, n = c._wmessage_buffer(w)
      assert(read(p, n) == "lent", name)
      c._wmessage_delete(w)
      for _, case in ipairs(refused) do
        local p, n, keep = case[3]()
        local ok, err = pcall(read, p, n)
        assert(not ok and err:find(case[2], 1, true), name .. ", " .. case[1] .. ": " .. tostring(err))
        c._wmessage_delete(keep)
      end
    end
  )");
  // The refused calls raise from deep inside the readers, and none of them may leave a value on
  // the stack.
  EXPECT_EQ(lua_gettop(L), 0);
}

// Sub-messages that unpack hands out hold their own bytes: they outlive the buffer they came
// from, and are read no further than their length.
TEST_F(ProtobufCoreTest, UnpackedSubMessagesOutliveTheirInput) {
  // Unpacking with "m" gives a table of pointer and length. The name "inner" takes 2 + 5 = 7
  // bytes, so a length of 8 must be refused. The collection runs while sub is still referenced, so
  // the slice has to survive both it and the deleted writer. _wmessage_buffer stands last in the
  // argument list because just there does Lua pass on both of its results.
  Run(R"(
    local w = c._wmessage_new(env, "vgtest.Node")
    c._wmessage_string(c._wmessage_message(w, "child"), "name", "inner")
    local pat = c._pattern_new(env, "vgtest.Node", "@child %s")
    c._add_pattern(gc, pat)
    local sub = c._pattern_unpack(pat, "m", 0, c._wmessage_buffer(w))
    c._wmessage_delete(w)
    collectgarbage("collect")
    local t = {}
    assert(c._decode(env, error, t, "vgtest.Node", sub[1], sub[2]) and t.name == "inner")
    local ok, err = pcall(c._decode, env, error, {}, "vgtest.Node", sub[1], sub[2] + 1)
    assert(not ok and err:find("runs past the 7 bytes of the slice", 1, true), err)
  )");
}

// With the collector running a whole cycle at each allocation, a pattern whose gc object was
// dropped is freed by a finalizer in the middle of its own unpack: the unpack still completes.
TEST_F(ProtobufCoreTest, UnpackCompletesWhenAFinalizerFreesThePattern) {
  // p is a bare handle and does not keep the pattern alive; holder does. It is dropped before the
  // collector is set to its fastest pace, so that the finalizer falls within the unpack, whose
  // many small results keep allocating. The failing second unpack at the end shows that the
  // pattern really was freed. The collector's pace is put back before the asserts, so a failure
  // cannot leave it changed.
  Run(R"(
    local w = c._wmessage_new(env, "vgtest.Arrays")
    for i = 1, 20 do c._wmessage_string(c._wmessage_message(w, "nodes"), "name", "n" .. i) end
    local bytes = c._wmessage_buffer_string(w)
    c._wmessage_delete(w)
    local holder = c._gc()
    local p = c._pattern_new(env, "vgtest.Arrays", "@nodes %a")
    c._add_pattern(holder, p)
    holder = nil
    collectgarbage("incremental", 0, 1000000, 0)
    local ok, nodes = pcall(c._pattern_unpack, p, "M", 0, bytes)
    collectgarbage("incremental", 200, 100, 13)
    assert(ok, nodes)
    local last = {}
    assert(#nodes == 20 and c._decode(env, error, last, "vgtest.Node", nodes[20][1], nodes[20][2]))
    assert(last.name == "n20")
    assert(not pcall(c._pattern_unpack, p, "M", 0, bytes), "freed with its gc object")
  )");
}

// The callback of _decode may drop the last reference to the environment, or delete the writer
// whose buffer is decoded, and collect garbage: the walk goes on with both held.
TEST_F(ProtobufCoreTest, DecodeHoldsItsEnvironmentAndBufferThroughTheCallback) {
  // The callback runs 4 times, once for the child and once for each of the 3 kids, so a walk that
  // stopped early shows in the count. In the first half ownGc is an upvalue of the callback and
  // the last reference to the gc object, so clearing it frees the environment unless the decode
  // holds it. In the second half the first callback deletes the writer and the later deletes do
  // nothing. Both halves end by checking that the hold is let go once _decode returns.
  Run(R"(
    local function node(w)
      c._wmessage_string(w, "name", "root")
      c._wmessage_message(w, "child")
      for i = 1, 3 do c._wmessage_string(c._wmessage_message(w, "kids"), "name", "k" .. i) end
      c._wmessage_int(w, "id", 9)
    end
    local function check(t, calls)
      assert(t.name == "root" and #t.kids == 3 and t.kids[3] == "\10\2k3" and t.id == 9)
      assert(calls == 4, calls)
    end

    local own = c._env_new()
    local ownGc = c._gc(own)
    c._env_register(own, SET)
    local w = c._wmessage_new(own, "vgtest.Node")
    node(w)
    local bytes = c._wmessage_buffer_string(w)
    c._wmessage_delete(w)  -- a writer holds its environment too
    local calls, t = 0, {}
    assert(c._decode(own, function(_, b)
      calls = calls + 1
      ownGc = nil
      collectgarbage("collect") collectgarbage("collect")
      return b
    end, t, "vgtest.Node", bytes))
    check(t, calls)
    assert(not pcall(c._env_type, own, "vgtest.Node"), "the environment is freed afterwards")

    w = c._wmessage_new(env, "vgtest.Node")
    node(w)
    local p, n = c._wmessage_buffer(w)
    calls, t = 0, {}
    assert(c._decode(env, function(_, b)
      calls = calls + 1
      c._wmessage_delete(w)
      collectgarbage("collect")
      return b
    end, t, "vgtest.Node", p, n))
    check(t, calls)
    assert(not pcall(c._decode, env, error, {}, "vgtest.Node", p, n), "the buffer is freed afterwards")
  )");
}

// A field that was not sent reads as its declared default, or as 0, "" or an empty message.
// Indexes count from 0, so floats at 1 is 2.5, and one past the end gives 0 rather than an error.
// A wrong kind or an unknown name does raise, unlike in the writer, where an unknown name is
// ignored.
TEST_F(ProtobufCoreTest, ReadersGiveValuesAndDefaults) {
  // An enum reads as a name or as a number, depending on the function: mood is "CALM" or 3. A
  // child reader is the same handle at each request and dies with its parent, so it is never
  // deleted itself. The reader of the Arrays message goes on after its writer is deleted, which
  // shows that it does not depend on the lent buffer.
  Run(R"(
    local r = c._rmessage_new(env, "vgtest.Scalars", "")
    c._add_rmessage(gc, r)
    assert(c._rmessage_int(r, "answer", 0) == 42 and c._rmessage_int(r, "i32", 0) == 0)
    assert(c._rmessage_string(r, "greeting", 0) == "hello")
    assert(c._rmessage_string(r, "mood", 0) == "CALM" and c._rmessage_int(r, "mood", 0) == 3)
    assert(c._rmessage_string(r, "mood2", 0) == "ANGRY")
    assert(c._rmessage_real(r, "ratio", 0) == 0.5 and c._rmessage_int(r, "flag", 0) == 0)
    assert(c._rmessage_size(r, "i32") == 0)
    -- "" reads for every type, required fields or not
    local node = c._rmessage_new(env, "vgtest.Node", "")
    assert(node and c._rmessage_int(node, "id", 0) == 0)
    local child = c._rmessage_message(node, "child", 0)
    assert(child and c._rmessage_message(node, "child", 0) == child)
    assert(c._rmessage_string(child, "name", 0) == "")
    -- a message with values
    local w = c._wmessage_new(env, "vgtest.Arrays")
    for _, v in ipairs({1.5, 2.5}) do c._wmessage_real(w, "floats", v) end
    c._wmessage_string(w, "moods", "HAPPY")
    c._wmessage_int(w, "longs", math.mininteger)
    c._wmessage_int(w, "flags", 1)
    local kid = c._wmessage_message(w, "nodes")
    c._wmessage_string(kid, "name", "n")
    local ra = c._rmessage_new(env, "vgtest.Arrays", c._wmessage_buffer(w))
    c._wmessage_delete(w)
    assert(c._rmessage_size(ra, "floats") == 2 and c._rmessage_real(ra, "floats", 1) == 2.5)
    assert(c._rmessage_real(ra, "floats", 5) == 0)
    assert(c._rmessage_string(ra, "moods", 0) == "HAPPY" and c._rmessage_int(ra, "moods", 0) == 1)
    assert(c._rmessage_int(ra, "longs", 0) == math.mininteger and c._rmessage_int(ra, "flags", 0) == 1)
    assert(c._rmessage_string(c._rmessage_message(ra, "nodes", 0), "name", 0) == "n")
    assert(select("#", c._rmessage_new(env, "vgtest.Nope", "")) == 0)
    assert(not pcall(c._rmessage_int, ra, "names", 0))
    assert(not pcall(c._rmessage_int, ra, "bogus", 0))
    c._rmessage_delete(node)
    assert(not pcall(c._rmessage_int, child, "id", 0))
    c._rmessage_delete(ra)
  )");
}

// A pattern names the fields and their formats, and the letters say, in the same order, how each
// Lua value is passed; "iibidddrss" has ten letters for ten fields. The letter b follows Lua's
// idea of truth, so the 0 given for flag is packed as true. Capital letters go with the %a fields
// and take or give tables.
TEST_F(ProtobufCoreTest, PatternsPackAndUnpackPlainValues) {
  // Unpacking "\8", a tag without its value, gives no results, whereas an empty string is a valid
  // message and gives the defaults. In the array part a node can be given as a string or as the
  // pointer and length table that unpack returns, and m goes back in that way. A nil stands for an
  // array that is left out. The first node, "a", takes 3 bytes: tag, length and one character.
  Run(R"(
    local pat = c._pattern_new(env, "vgtest.Scalars",
      "@i32 %d f32 %d flag %d mood %d i64 %D u64 %D u32 %D db %F text %s blob %s")
    c._add_pattern(gc, pat)
    local letters = "iibidddrss"
    local size = c._pattern_size(letters)
    local bytes = c._pattern_pack(pat, letters, size, -5, 3000000000, 0, 1, math.mininteger, -1,
                                  4294967295, 0.25, "hi", "\0")
    local t = {}
    assert(c._decode(env, error, t, "vgtest.Scalars", bytes))
    assert(t.i32 == -5 and t.f32 == 3000000000 and t.flag == true and t.mood == "HAPPY")
    assert(t.i64 == math.mininteger and t.u64 == -1 and t.db == 0.25 and t.blob == "\0")
    local v = table.pack(c._pattern_unpack(pat, letters, size, bytes))
    assert(v.n == 10 and v[1] == -5 and v[2] == 3000000000 and v[3] == true and v[4] == 1)
    assert(v[5] == math.mininteger and v[6] == -1 and v[7] == 4294967295 and v[8] == 0.25)
    assert(v[9] == "hi" and v[10] == "\0")
    -- absent fields give defaults, the enum its number
    local d = table.pack(c._pattern_unpack(pat, letters, size, ""))
    assert(d[1] == 0 and d[3] == false and d[4] == 3 and d[9] == "")
    -- malformed bytes give nothing
    assert(select("#", c._pattern_unpack(pat, letters, size, "\8")) == 0)

    local arr = c._pattern_new(env, "vgtest.Arrays", "@floats %a fixeds %a nodes %a loose %a")
    local packed = c._pattern_pack(arr, "RIMI", 0, {0.5, 1.5, 2.5}, {1, 4294967295},
                                   {c._pattern_pack(c._pattern_new(env, "vgtest.Node", "@name %s"), "s", 0, "a"), "\10\1b"},
                                   {-1, 2})
    local f, x, m, l = c._pattern_unpack(arr, "RIMI", 0, packed)
    assert(table.concat(f, ",") == "0.5,1.5,2.5" and x[2] == 4294967295 and l[1] == -1)
    assert(#m == 2 and type(m[1][1]) == "userdata" and m[1][2] == 3)
    -- {ptr, len} sub-messages pack again
    local again = c._pattern_pack(arr, "RIMI", 0, nil, nil, m, nil)
    local _, _, m2 = c._pattern_unpack(arr, "RIMI", 0, again)
    local node = {}
    assert(c._decode(env, error, node, "vgtest.Node", m2[2][1], m2[2][2]) and node.name == "b")
    c._pattern_delete(arr)
  )");
  // The format must suit the field's type: %s cannot serve an integer field. An unknown type or
  // field name is refused in the same way when the pattern is made, not when it is first used.
  const std::string bad = Error("c._pattern_new(env, 'vgtest.Scalars', '@i32 %s')");
  EXPECT_NE(bad.find("create patten vgtest.Scalars (@i32 %s) failed"), std::string::npos) << bad;
  EXPECT_NE(Error("c._pattern_new(env, 'vgtest.Nope', '@i32 %d')").find("create patten"),
            std::string::npos);
  EXPECT_NE(Error("c._pattern_new(env, 'vgtest.Scalars', '@nope %d')").find("create patten"),
            std::string::npos);
  // Array fields take a table even for a single value; a bare 5 is refused.
  EXPECT_NE(Error("local p = c._pattern_new(env, 'vgtest.Arrays', '@ints %a') "
                  "c._pattern_pack(p, 'I', 0, 5)").find("need table for array type"),
            std::string::npos);
  // Two letters for a pattern with one field: the mismatch is raised although a value for the
  // first letter is there.
  EXPECT_NE(Error("local p = c._pattern_new(env, 'vgtest.Scalars', '@i32 %d') "
                  "c._pattern_pack(p, 'ii', 0, 5)").find("do not match"),
            std::string::npos);
}

// The public core's faults, mended: packed float and fixed32 arrays come back whole, fixed32
// values of 2^31 and above stay positive, and proto3 repeated scalars are written packed.
TEST_F(ProtobufCoreTest, PublicCoreFaultsAreMended) {
  // The tag 10 is field 1 with a length, and 12 is 3 floats of 4 bytes. In the proto3 output the
  // length is 4, since 1 and 2 take one byte each and 300 takes two: 300 - 256 = 44, plus 128 is
  // 172, then 2. The last output, 48 and 0, is field 6 with the value 0: maybe is written although
  // it is zero, while plain leaves nothing.
  Run(R"(
    local w = c._wmessage_new(env, "vgtest.Arrays")
    for _, v in ipairs({0.5, 1.5, 2.5}) do c._wmessage_real(w, "floats", v) end
    for _, v in ipairs({2147483648, 4294967295, 1}) do c._wmessage_int(w, "fixeds", v) end
    for _, v in ipairs({-1, -2}) do c._wmessage_int(w, "ints", v) end
    local bytes = c._wmessage_buffer_string(w)
    c._wmessage_delete(w)
    -- one length-delimited record per packed field: 3 floats of 4 bytes each
    assert(bytes:sub(1, 2) == "\10\12", ("%q"):format(bytes))
    local t = {}
    assert(c._decode(env, error, t, "vgtest.Arrays", bytes))
    assert(table.concat(t.floats, ",") == "0.5,1.5,2.5")
    assert(table.concat(t.fixeds, ",") == "2147483648,4294967295,1")
    assert(table.concat(t.ints, ",") == "-1,-2")

    local w3 = c._wmessage_new(env, "vgtest3.Packed3")
    for _, v in ipairs({1, 2, 300}) do c._wmessage_int(w3, "ints", v) end
    local b3 = c._wmessage_buffer_string(w3)
    c._wmessage_delete(w3)
    assert(b3 == "\10\4\1\2\172\2", ("%q"):format(b3))
    -- proto3 explicit presence keeps a zero; plain proto3 scalars drop it
    w3 = c._wmessage_new(env, "vgtest3.Packed3")
    c._wmessage_int(w3, "maybe", 0)
    c._wmessage_int(w3, "plain", 0)
    assert(c._wmessage_buffer_string(w3) == "\48\0")
    c._wmessage_delete(w3)
  )");
}

// The three delete functions free only a live object of their own kind, ignore nil and freed
// handles, and refuse anything but a handle.
TEST_F(ProtobufCoreTest, DeletesFreeTheirOwnKindOnly) {
  // Each kind has its delete function, a maker and a probe that uses the handle and returns
  // whether the call went through. Every delete is tried on live handles of the other two kinds,
  // which must still work afterwards and are then freed by their own function. A new kind of
  // handle needs one more row here. The probes rest on a dead handle raising an error, so pcall
  // gives false.
  Run(R"(
    local kinds = {
      {"_wmessage_delete", function() return c._wmessage_new(env, "vgtest.Node") end,
       function(h) return pcall(c._wmessage_int, h, "id", 1) end},
      {"_rmessage_delete", function() return c._rmessage_new(env, "vgtest.Node", "") end,
       function(h) return pcall(c._rmessage_int, h, "id", 0) end},
      {"_pattern_delete", function() return c._pattern_new(env, "vgtest.Node", "@id %d") end,
       function(h) return pcall(c._pattern_pack, h, "i", 0, 1) end},
    }
    for _, kind in ipairs(kinds) do
      local delete, new, alive = c[kind[1]], kind[2], kind[3]
      local h = new()
      delete(nil)
      delete()
      for _, other in ipairs(kinds) do
        if other ~= kind then
          local o = other[2]()
          delete(o)
          assert(other[3](o), kind[1] .. " freed a handle of another kind")
          c[other[1]](o)
        end
      end
      assert(alive(h), kind[1])
      delete(h)
      assert(not alive(h), kind[1] .. " left its handle alive")
      delete(h)  -- freed already: ignored
      local ok, err = pcall(delete, 5)
      assert(not ok and err:find("protobuf.c." .. kind[1] .. ": userdata 1 is nil", 1, true), err)
    end
  )");
}

// Handles stay valid while their owner lives, through full collections, and die with it.
TEST_F(ProtobufCoreTest, HandleLifetimesUnderFullCollections) {
  // Clearing the global gc drops the last reference to the fixture's gc object, so the reader, the
  // pattern and the environment must all go in the collection that follows, though Lua still holds
  // their handles. The writer was never handed to gc and so stays. In the second part _gc() is
  // called without an environment, so collecting the holder frees r2 but leaves shared usable.
  Run(R"(
    local r = c._rmessage_new(env, "vgtest.Node", "")
    local p = c._pattern_new(env, "vgtest.Node", "@name %s")
    c._add_rmessage(gc, r)
    c._add_pattern(gc, p)
    collectgarbage("collect") collectgarbage("collect")
    assert(c._rmessage_string(r, "name", 0) == "" and c._pattern_pack(p, "s", 0, "x") == "\10\1x")
    local w = c._wmessage_new(env, "vgtest.Node")
    gc = nil
    collectgarbage("collect") collectgarbage("collect")
    assert(not pcall(c._rmessage_string, r, "name", 0), "reader freed with its gc object")
    assert(not pcall(c._pattern_pack, p, "s", 0, "x"), "pattern freed with its gc object")
    assert(not pcall(c._env_type, env, "vgtest.Node"), "env freed with its gc object")
    -- a writer outliving its env still works: it keeps the descriptors alive
    c._wmessage_string(w, "name", "late")
    assert(c._wmessage_buffer_string(w) == "\10\4late")
    c._wmessage_delete(w)

    -- _gc() for a shared env frees what it was handed, never the env
    local shared = c._env_new()
    c._env_register(shared, SET)
    local holder = c._gc()
    local r2 = c._rmessage_new(shared, "vgtest.Node", "")
    c._add_rmessage(holder, r2)
    holder = nil
    collectgarbage("collect") collectgarbage("collect")
    assert(not pcall(c._rmessage_int, r2, "id", 0))
    assert(c._env_type(shared, "vgtest.Node") == true)
  )");
}

// Objects still alive at lua_close are freed by the state's own collection (ASan checks leaks).
TEST_F(ProtobufCoreTest, CloseFreesEverythingLeftOver) {
  // Leaves one of each kind behind on purpose: an environment under a global gc object, a writer
  // and a reader that each have a child, and a pattern that no gc object owns. None is deleted
  // here, so the freeing happens in TearDown(), when lua_close() runs, and adding a delete would
  // defeat the test.
  Run(R"(
    keep = c._gc(c._env_new())
    local w = c._wmessage_new(env, "vgtest.Node")
    c._wmessage_message(w, "child")
    c._rmessage_message(c._rmessage_new(env, "vgtest.Node", ""), "child", 0)
    c._pattern_new(env, "vgtest.Node", "@name %s")
  )");
}

}  // namespace
}  // namespace vg::test
