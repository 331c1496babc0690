// "protobuf.c" driven the way a wrapper drives it: the demo wrapper of content/scripts
// (register, encode, decode with lazy sub-messages and defaults, pack/unpack, enum_id, ...).
#include "ProtobufTest.h"

namespace vg::test {
namespace {

// Adds the registered message types to the base fixture, for tests that go through the wrapper
// instead of the core.
class ProtobufWrapperTest : public ProtobufTest {
 protected:
  void SetUp() override {
    ProtobufTest::SetUp();
    // This has to follow the base SetUp, which sets SET and puts the directory of the wrapper on
    // package.path. The second register takes what the proto.AddressBook module returns, which
    // supplies the tutorial types.
    Run("pb = require 'protobuf' pb.register(SET) pb.register(require 'proto.AddressBook')");
  }
};

TEST_F(ProtobufWrapperTest, AddressBookRoundTrip) {
  // Defaults such as the email of the second person are read from book before it is encoded again.
  // The bytes must still match, so reading a default must not make the field count as present.
  Run(R"(
    local bytes = pb.encode("tutorial.AddressBook", { person = {
      { name = "Ada", id = 1, email = "a@x", phone = { { number = "1", type = "WORK" }, { number = "2" } } },
      { name = "Lin", id = 2 },
    } })
    local book = assert(pb.decode("tutorial.AddressBook", bytes))
    local ada = book.person[1]
    assert(ada.name == "Ada" and ada.id == 1 and ada.email == "a@x")
    assert(ada.phone[1].type == "WORK" and ada.phone[2].type == "HOME")  -- declared default
    assert(book.person[2].email == "" and #book.person[2].phone == 0)
    -- re-encoding a decoded table works directly, lazy parts included
    assert(pb.encode("tutorial.AddressBook", book) == bytes)
    assert(pb.enum_id("tutorial.Person.PhoneType", "WORK") == 2)
    assert(pb.enum_id("tutorial.Person.PhoneType", "FAX") == nil)
    -- required fields are not checked either way
    local person = assert(pb.decode("tutorial.Person", pb.encode("tutorial.Person", {})))
    assert(person.name == "" and person.id == 0)
  )");
}

TEST_F(ProtobufWrapperTest, DecodedTablesAreLazyWithDefaults) {
  // The rawget checks come before any plain read, because the first plain read expands the node in
  // place: slot 1 holds the type name until node.name is read and is nil afterwards. The raw reads
  // at the end go down three levels without triggering that expansion, so they succeed only if
  // extract has already done the work.
  Run(R"(
    local bytes = pb.encode("vgtest.Holder", { node = { name = "n", id = 1, child = { id = 2 } } })
    local t = assert(pb.decode("vgtest.Holder", bytes))
    -- the sub-message waits as {type, bytes} until used
    local node = rawget(t, "node")
    assert(rawget(node, 1) == "vgtest.Node" and type(rawget(node, 2)) == "string")
    assert(node.name == "n" and rawget(node, 1) == nil)
    -- pairs lists present fields only and expands as it goes
    local keys = {}
    for k in pairs(node) do keys[#keys + 1] = k end
    table.sort(keys)
    assert(table.concat(keys, ",") == "child,id,name")
    -- absent fields read as defaults; an absent message is a table of defaults
    assert(t.number == 0 and t.word == "" and next(t.counts) == nil)
    assert(node.child.child.name == "" and #node.kids == 0)
    local s = assert(pb.decode("vgtest.Scalars", ""))
    assert(s.answer == 42 and s.greeting == "hello" and s.mood == "CALM" and s.mood2 == "ANGRY")
    assert(s.flag == false and s.fl == 0.0 and math.type(s.fl) == "float" and s.ratio == 0.5)
    -- a name the message does not declare raises with that name
    local ok, err = pcall(function() return s.bogus end)
    assert(not ok and err:find("bogus"), err)
    -- extract expands every level for raw access
    local again = assert(pb.decode("vgtest.Holder", bytes))
    pb.extract(again)
    assert(rawget(rawget(rawget(again, "node"), "child"), "id") == 2)
  )");
}

TEST_F(ProtobufWrapperTest, EveryFieldKindRoundTrips) {
  // 0.1 has no exact 32-bit form, so fl comes back as the nearest float widened to a double. The
  // flag goes in as 0, which is true in Lua. In the packed bytes "\10\2\1\2", 10 is field 1 with
  // wire type 2 (1 << 3 | 2), 2 is the payload length, and 1 and 2 are the values; unpacked they
  // would be "\8\1\8\2".
  Run(R"(
    local s = {
      i32 = -5, i64 = math.mininteger, u32 = 4294967295, u64 = -1, s32 = -100, s64 = math.mininteger,
      f32 = 3000000000, f64 = math.maxinteger, sf32 = -2147483648, sf64 = -1, fl = 0.1, db = 1e300,
      flag = 0, text = "h\xc3\xa9", blob = "\0\255", mood = "HAPPY", answer = 7,
    }
    local back = assert(pb.decode("vgtest.Scalars", pb.encode("vgtest.Scalars", s)))
    for k, v in pairs(s) do
      if k == "fl" then
        assert(back.fl == 0.10000000149011612)
      elseif k == "flag" then
        assert(back.flag == true)  -- by truthiness
      else
        assert(back[k] == v, k .. ": " .. tostring(back[k]))
      end
    end
    local arrays = {
      floats = { 0.5, 1.5, 2.5 }, fixeds = { 2147483648, 1 }, ints = { -1, 0, 300 }, loose = { 1, 2 },
      moods = { "ANGRY", "CALM" }, names = { "a", "" }, nodes = { { id = 1 }, { id = 2, name = "b" } },
      doubles = { 1e-300 }, longs = { math.maxinteger, math.mininteger }, flags = { true, false },
    }
    local a = assert(pb.decode("vgtest.Arrays", pb.encode("vgtest.Arrays", arrays)))
    assert(table.concat(a.floats, ",") == "0.5,1.5,2.5" and table.concat(a.fixeds, ",") == "2147483648,1")
    assert(table.concat(a.ints, ",") == "-1,0,300" and table.concat(a.loose, ",") == "1,2")
    assert(a.moods[1] == "ANGRY" and a.names[2] == "" and a.nodes[2].name == "b" and a.nodes[1].name == "")
    assert(a.doubles[1] == 1e-300 and a.longs[2] == math.mininteger and a.flags[2] == false)
    -- maps are arrays of entries; extensions use their full names; oneof members are fields
    local h = assert(pb.decode("vgtest.Holder", pb.encode("vgtest.Holder", {
      counts = { { key = "x", value = 1 } }, ["vgtest.tag"] = 5, ["vgtest.Ext.note"] = "n", number = 0,
      bag = { n = 9 },
    })))
    assert(h.bag.n == 9)
    assert(h.counts[1].key == "x" and h.counts[1].value == 1)
    assert(h["vgtest.tag"] == 5 and h["vgtest.Ext.note"] == "n")
    assert(rawget(h, "number") == 0)  -- a oneof member keeps its explicit zero
    -- proto3: default packing, nested proto2 messages
    local p3 = pb.encode("vgtest3.Packed3", { ints = { 1, 2 }, floats = { 0.5, 1.5 }, node = { id = 3 } })
    assert(p3:sub(1, 4) == "\10\2\1\2", ("%q"):format(p3))
    local back3 = assert(pb.decode("vgtest3.Packed3", p3))
    assert(back3.floats[2] == 1.5 and back3.node.id == 3 and back3.maybe == 0)
  )");
}

// One failing call: the test name suffix, the Lua chunk to run, and a piece of the message it must
// raise.
struct EncodeError {
  const char* name;
  const char* code;
  const char* expected;
};

class ProtobufEncodeErrorTest : public ProtobufWrapperTest,
                                public ::testing::WithParamInterface<EncodeError> {};

// Failures on the encoding and registering side raise, unlike decode, which returns false and a
// message.
TEST_P(ProtobufEncodeErrorTest, Raises) {
  const std::string error = Error(GetParam().code);
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
  EXPECT_EQ(lua_gettop(L), 0);
}

// Cycle has no end of its own, so the depth bound is what stops it. In RegisterGarbage the byte
// 255 has its continuation bit set and nothing follows, so not even the first tag can be read. The
// text expected by MissingFile is the usual C library wording for a file that does not exist.
const EncodeError kEncodeErrors[] = {
    {"UnknownKey", "pb.encode('tutorial.Person', {bogus = 1})", "tutorial.Person: bogus"},
    {"BadEnumName", "pb.encode('vgtest.Scalars', {mood = 'SAD'})", "Write string error : SAD"},
    {"NotANumber", "pb.encode('vgtest.Scalars', {db = 'x'})", "number expected"},
    {"NotATable", "pb.encode('vgtest.Holder', {node = 3})", "table expected"},
    {"UnknownType", "pb.encode('vgtest.Nope', {})", "unknown message type vgtest.Nope"},
    {"Cycle", "local t = {id = 1} t.child = t pb.encode('vgtest.Node', t)", "nesting deeper than 100"},
    {"RegisterGarbage", "pb.register('\\255')", "register fail"},
    {"MissingFile", "pb.register_file('/nonexistent/x.pb')", "No such file"},
};

INSTANTIATE_TEST_SUITE_P(Calls, ProtobufEncodeErrorTest, ::testing::ValuesIn(kEncodeErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtobufWrapperTest, DecodeFailuresReturnFalseAndAMessage) {
  // "\8" is the tag of field 1 as a varint (1 << 3 | 0) with no value after it. The true passed to
  // find turns patterns off. lasterror stays empty even right after a failed decode, so callers
  // have to use the returned message.
  Run(R"(
    local ok, err = pb.decode("vgtest.Scalars", "\8")
    assert(ok == false and err:find("decode context error", 1, true), err)
    ok, err = pb.decode("vgtest.Nope", "")
    assert(ok == false and err:find("Proto not found", 1, true), err)
    assert(pb.lasterror() == "")
    assert(pb.check("vgtest.Node") and not pb.check("vgtest.Nope"))
    assert(pb.check("vgtest.Node", "kids") and not pb.check("vgtest.Node", "nope"))
    -- the descriptor set itself decodes, enums as names
    local set = assert(pb.decode("google.protobuf.FileDescriptorSet", SET))
    assert(set.file[1].name == "wrapper_test.proto")
    assert(set.file[1].message_type[2].field[4].label == "LABEL_REQUIRED")
  )");
}

TEST_F(ProtobufWrapperTest, CallbackFormPointersAndFiles) {
  // The two literals are joined at compile time, so VG_TEST_SOURCE_DIR must be defined as a string
  // literal.
  SetGlobalString("SET_FILE", VG_TEST_SOURCE_DIR "/scripting/modules/fixtures/wrapper_test.pb");
  // The file holds the set that SetUp has already registered, so registering it again must not
  // raise. With a callback, encode passes on a pointer, a length and the extra arguments, and
  // gives back the result of the callback instead of the bytes. The pointer is decoded while the
  // callback is still running. An error inside the callback must come out through encode.
  Run(R"(
    pb.register_file(SET_FILE)
    local bytes = pb.encode("vgtest.Node", { id = 4, name = "p" })
    local got = pb.encode("vgtest.Node", { id = 4, name = "p" }, function(ptr, len, extra)
      assert(type(ptr) == "userdata" and len == #bytes and extra == "x")
      local t = assert(pb.decode("vgtest.Node", ptr, len))
      return t.name .. t.id, "ignored"
    end, "x")
    assert(got == "p4")
    local ok, err = pcall(pb.encode, "vgtest.Node", {}, function() error("inside") end)
    assert(not ok and err:find("inside"))
  )");
}

TEST_F(ProtobufWrapperTest, PackUnpackAndDefault) {
  // The first word of the pattern is the message type and the rest name the fields, matched to the
  // values by position. An unpacked sub-message is a pair that goes straight into the next unpack
  // as its second and third arguments. Unlike decode, unpack gives enums as numbers. The lone
  // "\10" is a tag without its length, so no values come back at all. A double could not hold
  // math.maxinteger exactly, so the i64 check rules out a detour through one.
  Run(R"(
    local bytes = pb.pack("tutorial.Person name id email phone", "Ada", 7, "a@x",
                          { pb.encode("tutorial.Person.PhoneNumber", { number = "1" }) })
    local p = assert(pb.decode("tutorial.Person", bytes))
    assert(p.name == "Ada" and p.id == 7 and p.phone[1].number == "1")
    local name, id, email, phones = pb.unpack("tutorial.Person name id email phone", bytes)
    assert(name == "Ada" and id == 7 and email == "a@x" and #phones == 1)
    local number, kind = pb.unpack("tutorial.Person.PhoneNumber number type", phones[1][1], phones[1][2])
    assert(number == "1" and kind == 1)  -- absent enum: its default as a number
    assert(select("#", pb.unpack("tutorial.Person name id", "\10")) == 0)
    local big = pb.pack("vgtest.Scalars i64 u64", math.maxinteger, math.mininteger)
    local i64, u64 = pb.unpack("vgtest.Scalars i64 u64", big)
    assert(i64 == math.maxinteger and u64 == math.mininteger)  -- 64 bits whole
    -- default() reads absent fields of a plain table and its nested messages
    local t = pb.default("vgtest.Holder", { node = { name = "x" } })
    assert(t.number == 0 and t.node.name == "x" and t.node.id == 0 and t.node.child.id == 0)
  )");
}

TEST_F(ProtobufWrapperTest, ManyMessagesUnderCollectionsKeepWorking) {
  // A full collection runs after rounds 50, 100, 150 and 200. Whatever the wrapper needs for later
  // rounds has to survive it, or the next encode or decode breaks.
  Run(R"(
    for i = 1, 200 do
      local book = pb.decode("tutorial.AddressBook", pb.encode("tutorial.AddressBook",
        { person = { { name = "p" .. i, id = i, phone = { { number = tostring(i) } } } } }))
      assert(book.person[1].phone[1].number == tostring(i))
      if i % 50 == 0 then collectgarbage("collect") end
    end
  )");
}

// The shipped demo script, with GLog replaced by a recorder.
TEST_F(ProtobufTest, DemoScriptEncodesAndDecodesTheAddressBook) {
  // Uses the base fixture, so the tutorial types are not registered beforehand and the demo has to
  // see to that itself. GLog must exist before Start runs. Placeholders count from zero while args
  // counts from one, hence i + 1: {0} takes args[1]. An Error call would be recorded with the
  // prefix "error " and so fail the comparison.
  Run(R"(
    local lines = {}
    GLog = {
      Error = function(text) lines[#lines + 1] = "error " .. text end,
      InfoFormat = function(format, ...)
        local args = table.pack(...)
        lines[#lines + 1] = (format:gsub("{(%d)}", function(i) return tostring(args[i + 1]) end))
      end,
    }
    require("ProtoDemo").Start()
    assert(#lines == 1, lines[1])
    assert(lines[1] == "[ProtoDemo] 49 bytes: Ada <ada@example.com> 555-0100 WORK; Lin phone type HOME",
           lines[1])
  )");
}

}  // namespace
}  // namespace vg::test
