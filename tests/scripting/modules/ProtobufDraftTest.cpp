// The writers' direct encoding and the wire walk over prepared type plans, held against
// libprotobuf: the bytes written for a table of calls are those libprotobuf serializes for the
// message the calls describe, the wrapper reads them back into tables that encode to the same
// bytes, and malformed input is refused without raising.
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include "ProtobufTest.h"

namespace vg::test {
namespace {

namespace pb = google::protobuf;

// wrapper_test.pb, then wrapper_test_late.pb (which needs it), in one pool.
class ReferencePool {
 public:
  // BuildFile returns null when an import is not in the pool yet, so the order of the two names
  // matters, as does the order of files inside each set. A failure is recorded but does not stop
  // the loop; a type that did not load is then reported by Serialize.
  ReferencePool() {
    for (const char* name : {"wrapper_test.pb", "wrapper_test_late.pb"}) {
      pb::FileDescriptorSet set;
      EXPECT_TRUE(set.ParseFromString(ReadFixture(name))) << name;
      for (const auto& file : set.file()) EXPECT_NE(m_Pool.BuildFile(file), nullptr) << file.name();
    }
  }
  // The bytes libprotobuf serializes for the message of `type` that `text` describes.
  std::string Serialize(const std::string& type, const std::string& text) {
    const pb::Descriptor* descriptor = m_Pool.FindMessageTypeByName(type);
    // GetPrototype needs a real descriptor, so an unknown type ends here with a recorded failure
    // and empty bytes, and the caller goes on to its own comparison.
    if (descriptor == nullptr) {
      ADD_FAILURE() << "no type " << type;
      return {};
    }
    // New hands ownership to the caller, while the prototype stays with m_Factory. The message has
    // to be destroyed before the factory, which holds here as only the bytes leave the function.
    std::unique_ptr<pb::Message> message(m_Factory.GetPrototype(descriptor)->New());
    pb::TextFormat::Parser parser;
    parser.AllowPartialMessage(true);  // required fields are not checked by the writers either
    EXPECT_TRUE(parser.ParseFromString(text, message.get())) << text;
    std::string bytes;
    EXPECT_TRUE(message->SerializePartialToString(&bytes));
    return bytes;
  }

 private:
  pb::DescriptorPool m_Pool;
  // Declared after m_Pool because it takes its address and its prototypes refer to descriptors in
  // the pool. Members are destroyed in reverse order, so the factory goes first.
  pb::DynamicMessageFactory m_Factory{&m_Pool};
};

class ProtobufDraftTest : public ProtobufTest {
 protected:
  void SetUp() override {
    ProtobufTest::SetUp();
    SetGlobalString("LATE", ReadFixture("wrapper_test_late.pb"));
    Run("env = c._env_new() gc = c._gc(env) pb = require 'protobuf'"
        " for _, set in ipairs { SET, LATE, (require 'proto.AddressBook') } do"
        "   c._env_register(env, set) pb.register(set) end");
  }
  // The explicit length keeps zero bytes, as in the blob a\0b, which a plain C string would cut to
  // a. The copy is made before the pop, since the pointer is only guaranteed while the value is on
  // the stack. A nil global gives the placeholder text, so a comparison fails readably instead of
  // building a string from null.
  std::string GlobalString(const char* name) {
    lua_getglobal(L, name);
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    std::string copy = bytes != nullptr ? std::string(bytes, length) : std::string("(not a string)");
    lua_pop(L, 1);
    return copy;
  }
};

// calls and text state one message in two notations, and the test compares the bytes that each
// leads to. calls is pasted in as statements once w exists, so it may declare locals of its own.
struct WriteCase {
  const char* name;
  const char* type;
  const char* calls;  // Lua writing into the writer `w`
  // Where the text is in long brackets, Lua leaves the backslashes to the text format parser,
  // whose escapes are octal: \303\251 there is the same pair of bytes as \195\169 in calls.
  const char* text;   // a Lua expression: the same message in libprotobuf's text format
};

// Calls need not follow the field numbers, but the expected bytes do. -1 written to u32 must come
// out as 4294967295. answer is set to 7, then to 42, its default, and so is left out. Asking twice
// for the singular child gives the same message, which a and b both fill, while asking twice for
// kids adds two. A length of 127 fits one byte, 200 needs two and 20000 three. In the proto3 rows
// plain = 0 is dropped and maybe = 0 kept, and -0.0 is written although 0 is not.
const WriteCase kWriteCases[] = {
    {"EveryScalarOutOfOrder", "vgtest.Scalars", R"(
       c._wmessage_string(w, "mood", "HAPPY") c._wmessage_string(w, "blob", "a\0b")
       c._wmessage_string(w, "text", "h\195\169llo") c._wmessage_int(w, "flag", 1)
       c._wmessage_real(w, "db", 0.1) c._wmessage_real(w, "fl", 0.1)
       c._wmessage_int(w, "sf64", math.mininteger) c._wmessage_int(w, "sf32", -3)
       c._wmessage_int(w, "f64", -1) c._wmessage_int(w, "f32", 3000000000)
       c._wmessage_int(w, "s64", math.mininteger) c._wmessage_int(w, "s32", -7)
       c._wmessage_int(w, "u64", -1) c._wmessage_int(w, "u32", -1)
       c._wmessage_int(w, "i64", math.mininteger) c._wmessage_int(w, "i32", -5))",
     R"([[i32: -5 i64: -9223372036854775808 u32: 4294967295 u64: 18446744073709551615 s32: -7
         s64: -9223372036854775808 f32: 3000000000 f64: 18446744073709551615 sf32: -3
         sf64: -9223372036854775808 fl: 0.1 db: 0.1 flag: true text: "h\303\251llo"
         blob: "a\000b" mood: HAPPY]])"},
    {"LastValueWinsAndDefaultsLeaveOut", "vgtest.Scalars", R"(
       c._wmessage_int(w, "i32", 1) c._wmessage_int(w, "i32", 2)
       c._wmessage_int(w, "answer", 7) c._wmessage_int(w, "answer", 42)
       c._wmessage_string(w, "greeting", "hi") c._wmessage_string(w, "greeting", "hello")
       c._wmessage_string(w, "mood2", "HAPPY") c._wmessage_string(w, "mood2", "ANGRY")
       c._wmessage_real(w, "ratio", 0.5) c._wmessage_real(w, "ratio", 2)
       c._wmessage_string(w, "text", "a") c._wmessage_int(w, "mood", 1))",
     R"([[i32: 2 ratio: 2 text: "a" mood: HAPPY]])"},
    {"RepeatedPackedAndNot", "vgtest.Arrays", R"(
       c._wmessage_string(w, "names", "x") c._wmessage_real(w, "floats", 1.5)
       c._wmessage_int(w, "ints", -1) c._wmessage_string(w, "names", "")
       c._wmessage_real(w, "floats", -0.0) c._wmessage_int(w, "ints", 300)
       c._wmessage_int(w, "fixeds", 4294967295) c._wmessage_int(w, "loose", 5)
       c._wmessage_int(w, "loose", 6) c._wmessage_string(w, "moods", "HAPPY")
       c._wmessage_int(w, "moods", 3) c._wmessage_int(c._wmessage_message(w, "nodes"), "id", 1)
       c._wmessage_message(w, "nodes") c._wmessage_int(w, "longs", math.mininteger)
       c._wmessage_int(w, "flags", 1) c._wmessage_int(w, "flags", 0)
       for i = 1, 200 do c._wmessage_real(w, "doubles", i / 4) end)",
     R"([[floats: [1.5, -0] fixeds: 4294967295 ints: [-1, 300] loose: [5, 6] moods: [HAPPY, CALM]
         names: ["x", ""] nodes { id: 1 } nodes {} longs: -9223372036854775808
         flags: [true, false] ]] .. (function()
         local t = {} for i = 1, 200 do t[i] = "doubles: " .. i / 4 end return table.concat(t, " ")
       end)())"},
    {"NestedRecursiveAndShared", "vgtest.Node", R"(
       c._wmessage_message(w, "kids")
       local a = c._wmessage_message(w, "child") c._wmessage_int(a, "id", 1)
       local deep = c._wmessage_message(c._wmessage_message(a, "child"), "child")
       c._wmessage_string(deep, "name", "deep")
       local b = c._wmessage_message(w, "child") c._wmessage_string(b, "name", "same")
       c._wmessage_string(c._wmessage_message(w, "kids"), "name", "k2")
       c._wmessage_int(w, "id", 0))",
     R"([[child { name: "same" child { child { name: "deep" } } id: 1 } kids {}
         kids { name: "k2" }]])"},
    {"LongBodiesMoveTheirLength", "vgtest.Node", R"(
       c._wmessage_string(c._wmessage_message(w, "child"), "name", string.rep("x", 200))
       local kid = c._wmessage_message(w, "kids")
       c._wmessage_string(c._wmessage_message(kid, "child"), "name", string.rep("y", 20000))
       c._wmessage_string(w, "name", string.rep("z", 127)))",
     R"('name: "' .. string.rep("z", 127) .. '" child { name: "' .. string.rep("x", 200) ..
        '" } kids { child { name: "' .. string.rep("y", 20000) .. '" } }')"},
    {"Proto3PresenceAndPacking", "vgtest3.Packed3", R"(
       c._wmessage_int(w, "plain", 0) c._wmessage_int(w, "maybe", 0)
       c._wmessage_string(w, "text", "") c._wmessage_int(w, "ints", 1)
       c._wmessage_int(w, "ints", 0) c._wmessage_real(w, "floats", 0.25)
       c._wmessage_int(w, "fixeds", 7) c._wmessage_message(w, "node"))",
     R"([[ints: [1, 0] floats: 0.25 fixeds: 7 node {} maybe: 0]])"},
    {"Proto3ZerosLeftOut", "vgtest3.Scalars3", R"(
       c._wmessage_real(w, "fl", -0.0) c._wmessage_real(w, "db", 0) c._wmessage_int(w, "i32", 0)
       c._wmessage_int(w, "s64", -1) c._wmessage_int(w, "flag", 0) c._wmessage_string(w, "blob", "")
       c._wmessage_string(w, "level", "NONE") c._wmessage_int(w, "f64", 0)
       c._wmessage_string(w, "levels", "NONE") c._wmessage_string(w, "levels", "HIGH")
       c._wmessage_string(w, "names", "") c._wmessage_int(w, "wide", -1)
       c._wmessage_real(w, "maybe", 0) c._wmessage_int(w, "i32", 5) c._wmessage_int(w, "i32", 0))",
     R"([[fl: -0 s64: -1 levels: [NONE, HIGH] names: "" wide: -1 maybe: 0]])"},
    {"LargeAndUnorderedFieldNumbers", "vgtest.Sparse", R"(
       c._wmessage_int(w, "far", 1) c._wmessage_string(w, "middle", "m")
       c._wmessage_int(w, "many", -1) c._wmessage_int(w, "near", 2) c._wmessage_int(w, "many", -300))",
     R"([[near: 2 middle: "m" many: [-1, -300] far: 1]])"},
    {"MapOneofGroupAndExtensions", "vgtest.Holder", R"(
       c._wmessage_int(w, "vgtest.late", 5) c._wmessage_int(w, "vgtest.tag", 9)
       c._wmessage_int(c._wmessage_message(w, "bag"), "n", 7) c._wmessage_string(w, "word", "w")
       c._wmessage_int(w, "number", 3) local e = c._wmessage_message(w, "counts")
       c._wmessage_string(e, "key", "k") c._wmessage_int(e, "value", 3)
       c._wmessage_int(c._wmessage_message(w, "node"), "id", 1))",
     R"([[node { id: 1 } counts { key: "k" value: 3 } number: 3 Bag { n: 7 } [vgtest.tag]: 9
         [vgtest.late]: 5]])"},
    {"ReachingAnExtendableType", "vgtest.Outer", R"(
       local more = c._wmessage_message(w, "more") c._wmessage_string(more, "label", "m")
       c._wmessage_int(c._wmessage_message(c._wmessage_message(more, "more"), "holder"), "vgtest.tag", 1)
       c._wmessage_string(w, "label", "top"))",
     R"([[more { more { holder { [vgtest.tag]: 1 } } label: "m" } label: "top"]])"},
};

class ProtobufWriteCaseTest : public ProtobufDraftTest,
                              public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProtobufWriteCaseTest, WritesTheBytesOfLibprotobufAndReadsThemBack) {
  const WriteCase& wc = GetParam();
  // TYPE, TEXT and BYTES are globals because the C++ side or the second chunk reads them after
  // this one ends. The bytes are taken as a Lua string before the writer is deleted, and only the
  // root is deleted, not the child writers that calls obtained from it.
  Run(std::string("TYPE = '") + wc.type + "' TEXT = " + wc.text +
      " local w = c._wmessage_new(env, TYPE) " + wc.calls +
      " BYTES = c._wmessage_buffer_string(w) c._wmessage_delete(w)");
  ReferencePool reference;
  const std::string expected = reference.Serialize(wc.type, GlobalString("TEXT"));
  EXPECT_EQ(GlobalString("BYTES"), expected);

  // Decoded into tables by the wrapper, every sub-message expanded, and encoded again.
  SetGlobalString("EXPECTED", expected);
  // Starting from EXPECTED rather than BYTES keeps this half independent of the writers above. Lua
  // does not fix the order in which keys are visited, so equal bytes also show that encode orders
  // fields itself. Presence must survive too: without maybe = 0 in the decoded table, AGAIN would
  // lack it.
  Run(R"(
    local t = assert(pb.decode(TYPE, EXPECTED))
    pb.extract(t)
    AGAIN = pb.encode(TYPE, t)
  )");
  EXPECT_EQ(GlobalString("AGAIN"), expected);
}

INSTANTIATE_TEST_SUITE_P(Calls, ProtobufWriteCaseTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtobufDraftTest, ChildWritersGiveTheirOwnBytesAndLaterWritesShow) {
  // 10 is field 1 as length-delimited, so \10\1k is the name k. After the rename the child takes 8
  // bytes, a tag, a length and six letters, and the root puts 26, field 3, and that 8 in front, so
  // its lengths must be worked out anew. ptr and len are used up by _decode before the next write.
  Run(R"(
    local w = c._wmessage_new(env, "vgtest.Node")
    local kid = c._wmessage_message(w, "kids")
    c._wmessage_string(kid, "name", "k")
    assert(c._wmessage_buffer_string(kid) == "\10\1k")
    local ptr, len = c._wmessage_buffer(w)
    local t = {}
    assert(c._decode(env, function(_, b) return b end, t, "vgtest.Node", ptr, len))
    assert(t.kids[1] == "\10\1k")
    -- a later write shows in the next serialization, of the child and of the root
    c._wmessage_string(kid, "name", "longer")
    assert(c._wmessage_buffer_string(kid) == "\10\6longer")
    assert(c._wmessage_buffer_string(w) == "\26\8\10\6longer")
    c._wmessage_delete(w)
  )");
}

// Each kind of lookup misses before LATE is registered and must hit afterwards, so neither a
// decode plan nor a failed name lookup may outlast a registration. 176 9 is the varint 48 + 9 *
// 128 = 1200, or 150 * 8 + 0: field 150 as a varint. error can serve as the callback because these
// bytes hold no sub-message, and a call to it would fail the test.
TEST_F(ProtobufDraftTest, TypesAndExtensionsRegisteredLaterAreFound) {
  // A fresh environment: its plans and its names are made before the second registration.
  Run(R"(
    local e = c._env_new()
    local g = c._gc(e)
    c._env_register(e, SET)
    local function late(bytes)
      local t = {}
      assert(c._decode(e, error, t, "vgtest.Holder", bytes))
      return t["vgtest.late"]
    end
    assert(late("\176\9\5") == nil)  -- field 150, unknown yet: skipped
    assert(c._wmessage_new(e, "vgtest.Outer") == nil)
    assert(c._env_type(e, "vgtest.Holder", "vgtest.late") == 0)
    c._env_register(e, LATE)
    assert(late("\176\9\5") == 5)
    local w = assert(c._wmessage_new(e, "vgtest.Outer"))
    c._wmessage_int(c._wmessage_message(w, "holder"), "vgtest.late", 5)
    assert(c._wmessage_buffer_string(w) == "\10\3\176\9\5")
    c._wmessage_delete(w)
  )");
}

TEST_F(ProtobufDraftTest, DecodeMakesSubMessageTablesAsTheCallbackWould) {
  // Given a metatable instead of a function, _decode builds the waiting tables itself: type name,
  // bytes, nothing else. The input reads as name r, a child of 2 bytes, an empty kid, a kid of 3
  // bytes and id 9. In the failing walk 32 adds 5 and 6 to loose, then 26 announces 9 packed bytes
  // with 1 left, so loose keeps both values and ints does not appear.
  Run(R"(
    local meta = {}
    local bytes = "\10\1r\18\2\32\1\26\0\26\3\10\1k\32\9"
    local made, called = {}, {}
    assert(c._decode(env, meta, made, "vgtest.Node", bytes))
    assert(c._decode(env, function(n, b) return setmetatable({ n, b }, meta) end, called, "vgtest.Node", bytes))
    local function same(a, b)
      assert(getmetatable(a) == meta and getmetatable(b) == meta)
      assert(rawlen(a) == 2 and a[1] == b[1] and a[2] == b[2] and next(a, 2) == nil)
    end
    assert(made.name == "r" and made.id == 9 and #made.kids == 2 and #called.kids == 2)
    same(made.child, called.child)
    same(made.kids[1], called.kids[1])
    same(made.kids[2], called.kids[2])
    assert(made.child[1] == "vgtest.Node" and made.child[2] == "\32\1" and made.kids[1][2] == "")
    -- a walk that fails keeps the elements it read, in tables made at the counted size
    local partial = {}
    assert(c._decode(env, meta, partial, "vgtest.Arrays", "\32\5\32\6\26\9\1") == false)
    assert(#partial.loose == 2 and partial.loose[2] == 6 and partial.ints == nil)
    -- repeated elements add to a table already there
    local more = { loose = { 1 } }
    assert(c._decode(env, meta, more, "vgtest.Arrays", "\32\5\32\6"))
    assert(table.concat(more.loose, ",") == "1,5,6")
  )");
}

struct BadWireCase {
  const char* name;
  const char* type;
  const char* bytes;  // a Lua string expression
  const char* error;  // in the last error
};

// A tag is a varint of field number * 8 + wire type, low seven bits first. \128\234\48 is 106 *
// 128 + 48 * 16384 = 800000, field 100000 as a varint; starting with 130 makes the wire type 2,
// which far does not take. \226\18 is field 300 and \194\184\2 field 5000, both length-delimited.
// A varint has at most ten bytes, so eleven of 255 cannot be one. 100 is 12 * 8 + 4, an end of
// group without a start. A cut tag is reported at its first byte, the zero tag just past it.
const BadWireCase kBadWireCases[] = {
    {"LargeTagWithoutValue", "vgtest.Sparse", R"("\128\234\48")", "truncated field far"},
    {"LargeFieldWrongWireType", "vgtest.Sparse", R"("\130\234\48\1x")", "does not fit field far"},
    {"LargeFieldTruncatedValue", "vgtest.Sparse", R"("\128\234\48\255")", "truncated field far"},
    {"PackedOverlongVarint", "vgtest.Sparse", R"("\226\18\11" .. string.rep("\255", 11))",
     "malformed packed field many"},
    {"PackedLongerThanTheMessage", "vgtest.Sparse", R"("\226\18\5\1\2")", "truncated packed field many"},
    {"TextCutShort", "vgtest.Sparse", R"("\194\184\2\9abc")", "truncated field middle"},
    {"SubMessageCutShort", "vgtest.Node", R"("\18\4\8\1")", "truncated field child"},
    {"CorruptAfterGoodFields", "vgtest3.Scalars3", R"("\24\1\17\0\0\0\0\0\0\0\0\100")",
     "unexpected end of group"},
    // A tag whose varint the input cuts off is no clean end of the message.
    {"TagCutShortAtTheEnd", "vgtest.Sparse", R"("\128\234")", "truncated tag at offset 0"},
    {"TagCutShortAfterAField", "vgtest.Sparse", R"("\8\7\128")", "truncated tag at offset 2"},
    {"TagOfFieldZero", "vgtest.Node", R"("\32\1\0")", "malformed tag at offset 3"},
};

class ProtobufBadWireTest : public ProtobufDraftTest,
                            public ::testing::WithParamInterface<BadWireCase> {};

// Refusal is checked on two levels: _decode returns false with its reason in _last_error, and
// pb.decode returns false without raising, so ok is true. In SubMessageCutShort the child claims 4
// bytes and 2 remain. That is a fault in the parent's own bytes, so it surfaces at once instead of
// waiting until the child is read.
TEST_P(ProtobufBadWireTest, DecodeRefusesWithTheReason) {
  const BadWireCase& bad = GetParam();
  Run(std::string("local bytes = ") + bad.bytes + " local type = '" + bad.type + R"('
    assert(c._decode(env, function(_, b) return b end, {}, type, bytes) == false)
    ERROR = c._last_error(env)
    local ok, err = pcall(pb.decode, type, bytes)
    assert(ok and err == false, tostring(err))
  )");
  EXPECT_NE(GlobalString("ERROR").find(bad.error), std::string::npos) << GlobalString("ERROR");
}

INSTANTIATE_TEST_SUITE_P(Bytes, ProtobufBadWireTest, ::testing::ValuesIn(kBadWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

struct TableCase {
  const char* name;
  const char* type;
  // Evaluated anew by each make() call, three times per test, so no attempt starts from a table
  // that an earlier one was given.
  const char* table;  // a Lua expression
  bool leftToWrapper = false;  // _wmessage_table hands it back unwritten (every error)
};

// Rows without the last value must be filled directly even where a value needs converting, such as
// 1.9 for i32 or the string 12 for i64. TableKey keeps its key in the global KEY, so an error that
// prints the table's address reads the same in both runs. In Cycle t is its own child, and
// following it would never end.
const TableCase kTableCases[] = {
    {"Book", "tutorial.AddressBook", R"({ person = {
       { name = "a", id = 1, email = "e", phone = { { number = "1", type = "WORK" }, { number = "2" } } },
       { name = "b", id = -2, phone = {} } } })"},
    {"EveryScalar", "vgtest.Scalars", R"({ i32 = 1.9, i64 = "12", u32 = -1, u64 = math.mininteger,
       s32 = -7, s64 = -1e300, f32 = 3000000000, f64 = 0/0, sf32 = -3, sf64 = 1e300, fl = 0.1,
       db = "2.5", flag = "yes", text = 12, blob = "a\0b", mood = "HAPPY", answer = 42,
       greeting = "hello", mood2 = "ANGRY", ratio = 0.5 })"},
    {"FalseAndNonNumbers", "vgtest.Scalars", R"({ flag = false, i32 = {}, i64 = "x", text = 1.5 })"},
    {"RepeatedStopAtTheFirstHole", "vgtest.Arrays", R"({ ints = { 1, 2, nil, 4 }, names = { "x", 1 },
       moods = { "CALM", "ANGRY" }, nodes = { { id = 1 }, {} }, floats = { -0.0, 1 }, flags = { true, false } })"},
    {"Proto3", "vgtest3.Packed3", R"({ ints = { 0, 1 }, plain = 0, maybe = 0, text = "", node = {} })"},
    {"UnknownKey", "tutorial.Person", "{ bogus = 1 }", true},
    {"NumberKey", "tutorial.Person", "{ [1.5] = 1 }", true},
    {"LongUnknownKey", "tutorial.Person", "{ [string.rep('k', 600)] = 1 }", true},
    {"TableKey", "tutorial.Person", "(function() KEY = KEY or {} return { [KEY] = 1 } end)()", true},
    {"RepeatedNotATable", "tutorial.AddressBook", "{ person = 'x' }", true},
    {"MessageNotATable", "vgtest.Node", "{ child = 3 }", true},
    {"ElementNotATable", "tutorial.AddressBook", "{ person = { 1 } }", true},
    {"BadEnumName", "vgtest.Scalars", "{ mood = 'SAD' }", true},
    {"EnumNumber", "vgtest.Scalars", "{ mood = 1 }", true},
    {"StringForString", "vgtest.Scalars", "{ text = {} }", true},
    {"NotANumber", "vgtest.Scalars", "{ db = 'x' }", true},
    {"InvalidUtf8", "vgtest3.Packed3", "{ text = '\\xff' }", true},
    {"Cycle", "vgtest.Node", "(function() local t = { id = 1 } t.child = t return t end)()", true},
    {"NestedMetatable", "vgtest.Node", "{ id = 1, child = setmetatable({ id = 2 }, { __index = {} }) }", true},
    {"NotATableAtAll", "vgtest.Node", "7", true},
};

class ProtobufTableWriterTest : public ProtobufDraftTest,
                                public ::testing::WithParamInterface<TableCase> {};

TEST_P(ProtobufTableWriterTest, FillsAsTheWrappersLoop) {
  const TableCase& tc = GetParam();
  // The second result of pcall is either the bytes or the error message, so one comparison covers
  // rows that encode and rows that fail. setmetatable raises on anything but a table, such as the
  // 7 of NotATableAtAll, hence the type check. Equal outcomes do not tell which path was taken, so
  // HANDED_BACK asks _wmessage_table directly, on a new writer.
  Run(std::string("TYPE = '") + tc.type + "' local function make() return " + tc.table + R"( end
    -- The wrapper's own loop fills a root with a metatable: the same bytes or the same error.
    local function outcome(t) return select(2, pcall(pb.encode, TYPE, t)) end
    local plain = make()
    FAST = outcome(plain)
    local slow = make()
    if type(slow) == "table" then setmetatable(slow, {}) end
    SLOW = outcome(slow)
    local w = assert(c._wmessage_new(env, TYPE))
    HANDED_BACK = not c._wmessage_table(w, make())
    c._wmessage_delete(w)
  )");
  EXPECT_EQ(GlobalString("FAST"), GlobalString("SLOW"));
  lua_getglobal(L, "HANDED_BACK");
  EXPECT_EQ(lua_toboolean(L, -1) != 0, tc.leftToWrapper);
  lua_pop(L, 1);
}

INSTANTIATE_TEST_SUITE_P(Tables, ProtobufTableWriterTest, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtobufDraftTest, TableWriterLeavesWritersItCannotFillUntouched) {
  // Each refusal is followed by a look at the buffer: \32\3, id = 3, must survive the refused fill
  // of w. For e, name is valid and child is not, and a table's keys may be met in either order, so
  // a name already handled must not stay behind. The same e then takes a correct table, so a
  // refusal does not count as a write.
  Run(R"(
    -- a writer already written to, and one whose type keeps a dynamic message
    local w = c._wmessage_new(env, "vgtest.Node")
    c._wmessage_int(w, "id", 3)
    assert(c._wmessage_table(w, { name = "n" }) == false)
    assert(c._wmessage_buffer_string(w) == "\32\3")
    c._wmessage_delete(w)
    local h = c._wmessage_new(env, "vgtest.Holder")
    assert(c._wmessage_table(h, { number = 1 }) == false)
    assert(c._wmessage_buffer_string(h) == "")
    c._wmessage_delete(h)
    -- a value the wrapper's loop refuses is handed back with nothing written
    local e = c._wmessage_new(env, "vgtest.Node")
    assert(c._wmessage_table(e, { name = "n", child = 1 }) == false)
    assert(c._wmessage_buffer_string(e) == "")
    assert(c._wmessage_table(e, { name = "n" }) == true)
    assert(c._wmessage_buffer_string(e) == "\10\1n")
    c._wmessage_delete(e)
  )");
  // A nil writer raises an error that names the function and the argument, unlike the refusals
  // above, which return false.
  EXPECT_NE(Error("c._wmessage_table(nil, {})").find("protobuf.c._wmessage_table: userdata 1 is nil"),
            std::string::npos);
}

}  // namespace
}  // namespace vg::test
