// Decoding through the lazy metatable of _lazy_meta: tables that the core expands in place on
// first use, small leaves decoded with their parent, per-type caches, and faults that raise on
// use. Held against the plain path: _decode with a callback that decodes every sub-message.
#include "ProtobufTest.h"

namespace vg::test {
namespace {

class ProtobufDecodeTest : public ProtobufTest {
 protected:
  void SetUp() override {
    ProtobufTest::SetUp();
    // LATE must exist before the chunk below walks its list: ipairs stops at the first nil, so a
    // missing LATE would also drop the address book set without an error.
    SetGlobalString("LATE", ReadFixture("wrapper_test_late.pb"));
    // Each set goes both into env, for the direct c calls, and into pb. plain passes itself as the
    // callback, so _decode recurses and stores finished tables at every depth. dump uses next and
    // rawget so that looking at a table cannot expand it, and sorts keys because Lua leaves their
    // order open: { name = "a", id = 1 } becomes {id=1,name="a"}. %q keeps the string "1" apart
    // from the number 1.
    Run(R"(
      env = c._env_new() gc = c._gc(env) pb = require 'protobuf'
      for _, set in ipairs { SET, LATE, (require 'proto.AddressBook') } do
        c._env_register(env, set) pb.register(set)
      end
      -- Every sub-message decoded at once into plain tables.
      function plain(typeName, bytes)
        local t = {}
        assert(c._decode(env, plain, t, typeName, bytes))
        return t
      end
      -- Raw contents, keys sorted, metatables ignored.
      function dump(v)
        if type(v) ~= "table" then return ("%q"):format(v) end
        local keys = {}
        for k in next, v do keys[#keys + 1] = k end
        table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
        local parts = {}
        for _, k in ipairs(keys) do parts[#parts + 1] = tostring(k) .. "=" .. dump(rawget(v, k)) end
        return "{" .. table.concat(parts, ",") .. "}"
      end
      LONG = string.rep("9", 70)
    )");
  }
};

// One row of the decode table. name ends the name of the test, so it must be unique and hold only
// letters, digits or underscores.
struct DecodeCase {
  const char* name;
  const char* type;
  const char* bytes;  // a Lua expression
};

// UnknownEnumNumberInALeaf appends raw bytes to an encoded person: 34 is 4 * 8 + 2, a
// length-delimited field 4 (phone), 2 is its length, and 16 is 2 * 8 + 0, field 2 as a varint,
// with the value 9.
const DecodeCase kDecodeCases[] = {
    {"BookOfShortAndLongPhones", "tutorial.AddressBook",
     R"(pb.encode("tutorial.AddressBook", { person = {
          { name = "a", id = 1, phone = { { number = "1", type = "WORK" }, { number = LONG }, {} } },
          { name = "b", id = 2, email = "b@x" } } }))"},
    {"UnknownEnumNumberInALeaf", "tutorial.Person", R"(pb.encode("tutorial.Person", { name = "n", id = 1 }) .. "\34\2\16\9")"},
    {"MapEntriesGroupNodesAndExtensions", "vgtest.Holder",
     R"(pb.encode("vgtest.Holder", { node = { id = 1, name = "n", kids = { { id = 2 }, { id = 3 } } },
          counts = { { key = "x", value = 1 }, { key = "y", value = 2 } }, bag = { n = 9 },
          ["vgtest.tag"] = 5, word = "w" }))"},
    {"RepeatedNodesAndScalars", "vgtest.Arrays",
     R"(pb.encode("vgtest.Arrays", { nodes = { { id = 1, child = { id = 2 } }, { id = 4, name = LONG } },
          moods = { "ANGRY", "CALM" }, ints = { -1, 300 }, names = { "a", "" } }))"},
    {"RecursiveOuters", "vgtest.Outer",
     R"(pb.encode("vgtest.Outer", { label = "o", more = { { label = "p", more = { { label = "q" } } } },
          holder = { number = 4 } }))"},
    {"TheDescriptorSet", "google.protobuf.FileDescriptorSet", "SET"},
};

class ProtobufDecodeCaseTest : public ProtobufDecodeTest,
                               public ::testing::WithParamInterface<DecodeCase> {};

// Every table expanded (by reads, by pairs) holds what the plain path decodes, and reads the
// same through its metatables.
TEST_P(ProtobufDecodeCaseTest, ExpandedTablesHoldWhatThePlainPathDecodes) {
  const DecodeCase& dc = GetParam();
  // A sub-message still waiting would dump its type name and bytes under keys 1 and 2 and so
  // differ from expected. touch takes its keys from the plain table, so the lazy one is entered
  // only by indexing. It needs a second decode because extract has already expanded the first.
  Run(std::string("TYPE = '") + dc.type + "' BYTES = " + dc.bytes + R"(
    local expected = dump(plain(TYPE, BYTES))
    local walked = assert(pb.decode(TYPE, BYTES))
    pb.extract(walked)
    assert(dump(walked) == expected, dump(walked) .. "\n~=\n" .. expected)
    -- Read field by field instead of walked: each sub-message expands on its first read.
    local read = assert(pb.decode(TYPE, BYTES))
    local function touch(t, ref)
      for key, value in next, ref do
        local got = t[key]
        if type(value) == "table" then touch(got, value) else assert(got == value, key) end
      end
    end
    touch(read, plain(TYPE, BYTES))
    assert(dump(read) == expected, dump(read) .. "\n~=\n" .. expected)
  )");
}

INSTANTIATE_TEST_SUITE_P(Bytes, ProtobufDecodeCaseTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// State is checked with rawget before any ordinary read, as indexing a waiting table expands it.
// Reading person.name expands the person, and its phones are then either decoded or left waiting.
// The second phone takes 72 bytes: a tag, a length and the 70 digits of LONG.
TEST_F(ProtobufDecodeTest, SmallLeavesDecodeWithTheirParentOthersWait) {
  Run(R"(
    local book = assert(pb.decode("tutorial.AddressBook", pb.encode("tutorial.AddressBook", { person = {
      { name = "a", id = 1, phone = { { number = "1", type = "WORK" }, { number = LONG }, {} } } } })))
    local person = rawget(book, "person")[1]
    assert(rawget(person, 1) == "tutorial.Person")  -- holds messages: waits
    assert(person.name == "a")
    local short, long, empty = table.unpack(rawget(person, "phone"))
    -- a short leaf is decoded already, with the metatable of an expanded table
    assert(rawget(short, 1) == nil and rawget(short, "number") == "1" and rawget(short, "type") == "WORK")
    assert(rawget(empty, "number") == nil and empty.number == "" and empty.type == "HOME")
    -- a leaf longer than a few bytes waits
    assert(rawget(long, 1) == "tutorial.Person.PhoneNumber" and rawget(long, 2):find(LONG, 1, true))
    assert(long.number == LONG and long.type == "HOME" and rawget(long, 1) == nil)
    assert(getmetatable(long) == getmetatable(short))
    -- the names a type lacks still raise on a decoded leaf
    local ok, err = pcall(function() return short.bogus end)
    assert(not ok and err:find("bogus"), err)
  )");
}

TEST_F(ProtobufDecodeTest, FaultsInSubMessagesRaiseWhereTheyAreRead) {
  // 34 opens field 4 with 4 bytes, all present, so the person itself decodes. Inside, 10 opens
  // field 1 and announces 5 bytes, but only a and b follow. The holder bytes do the same to field
  // 1, the node. The first find on err is a pattern, so :%d+: demands a line number in the
  // message.
  Run(R"(
    -- A phone whose own bytes are cut short: the person decodes, the phone raises when read,
    -- as a waiting sub-message does, even though a leaf this small is otherwise decoded at once.
    local bytes = pb.encode("tutorial.Person", { name = "n", id = 1 }) .. "\34\4\10\5ab"
    local person = assert(pb.decode("tutorial.Person", bytes))
    assert(person.name == "n" and #person.phone == 1)
    local phone = person.phone[1]
    assert(rawget(phone, 1) == "tutorial.Person.PhoneNumber")
    local ok, err = pcall(function() return phone.number end)
    assert(not ok and err:find(":%d+: decode context error: tutorial.Person.PhoneNumber: truncated field number"), err)
    assert(pb.lasterror() == "")
    -- pairs raises the same on a node cut short
    local holder = assert(pb.decode("vgtest.Holder", "\10\4\10\5ab"))
    ok, err = pcall(pairs, rawget(holder, "node"))
    assert(not ok and err:find("decode context error: vgtest.Node: truncated field name", 1, true), err)
  )");
}

TEST_F(ProtobufDecodeTest, EachTypeAsksForItsMetatableOnce) {
  // The comparison with lazy must come before p.name, because that read expands p and swaps in the
  // metatable of its type. Two rounds over three people with two phones each expand 6 persons and
  // 12 phones, yet each counter must stay at 1. The unwritten email and type come from the __index
  // of the new metatable.
  Run(R"(
    local metas, asked = {}, {}
    local lazy, decode = c._lazy_meta(env, function(typeName)
      asked[typeName] = (asked[typeName] or 0) + 1
      metas[typeName] = metas[typeName] or { __index = function() return "default" end }
      return metas[typeName]
    end)
    local people = {}
    for i = 1, 3 do people[i] = { name = "p" .. i, id = i, phone = { { number = "1" }, { number = LONG } } } end
    local bytes = pb.encode("tutorial.AddressBook", { person = people })
    for round = 1, 2 do
      local book = {}
      assert(decode(book, "tutorial.AddressBook", bytes))
      for i, p in ipairs(book.person) do
        assert(getmetatable(p) == lazy and p.name == "p" .. i and p.email == "default")
        assert(getmetatable(p) == metas["tutorial.Person"])
        for _, phone in ipairs(p.phone) do
          assert(phone.type == "default" and getmetatable(phone) == metas["tutorial.Person.PhoneNumber"])
        end
      end
    end
    assert(asked["tutorial.Person"] == 1 and asked["tutorial.Person.PhoneNumber"] == 1)
    assert(asked["tutorial.AddressBook"] == nil)  -- the caller's own table keeps its metatable
  )");
}

// A type unknown when first asked for is looked up again later: a registration may add it.
TEST_F(ProtobufDecodeTest, TypesRegisteredLaterAreFound) {
  // Both paths miss before LATE is registered, so a remembered miss would fail the later asserts.
  // outer builds a new waiting table on each call, type name then bytes; 26 is 3 * 8 + 2, so they
  // hold field 3, label, one byte long. The lazy read raises the reason, while decode returns
  // false and leaves it in _last_error.
  Run(R"(
    local e = c._env_new()
    local g = c._gc(e)
    c._env_register(e, SET)
    local lazy, decode = c._lazy_meta(e, function() return {} end)
    local function outer() return setmetatable({ "vgtest.Outer", "\26\1x" }, lazy) end
    local ok, err = pcall(function() return outer().label end)
    assert(not ok and err:find("Proto not found: vgtest.Outer", 1, true), err)
    assert(decode({}, "vgtest.Outer", "\26\1x") == false)
    assert(c._last_error(e) == "Proto not found: vgtest.Outer")
    c._env_register(e, LATE)
    assert(outer().label == "x")
    local t = {}
    assert(decode(t, "vgtest.Outer", "\26\1x") and t.label == "x")
  )");
}

}  // namespace
}  // namespace vg::test
