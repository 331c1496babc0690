/*
 * Drives the protobuf core from Lua chunks. Before a test body runs, the fixture puts the
 * descriptor set bytes into a Lua global and loads them into pb, so the vgtest message types are
 * known by then. The plain tests assert inside Lua on what encode and decode give back. The
 * parameterised suite takes its chunks from a table, expects an error from each and looks for a
 * piece of its message.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LuaModuleTest.h"

namespace vg::test {
namespace {

// fixtures/codec_test.pb is fixtures/codec_test.proto compiled by protoc (see the .proto).
std::string DescriptorSetBytes() {
  // The path starts from this source as the compiler recorded it, so the fixtures directory has to
  // stay beside this file.
  const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "codec_test.pb";
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty string here rather than an error, which is why
  // SetUp checks for emptiness.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProtobufModuleTest : public LuaModuleTest {
 protected:
  void SetUp() override {
    LuaModuleTest::SetUp();
    const std::string bytes = DescriptorSetBytes();
    ASSERT_FALSE(bytes.empty());
    SetGlobalString("DESCRIPTORS", bytes);
    // load gives 1 here and 0 when the same bytes come again. This runs before every test and
    // still expects 1, so types loaded by one test must not reach the next.
    Run("pb = require('protobuf.c') assert(pb.load(DESCRIPTORS) == 1)");
  }
};

TEST_F(ProtobufModuleTest, RoundTripOfEveryFieldKind) {
  // Lua, not C++, reads the escapes in this raw string. The values sit at the edges: u32 is 2^32 -
  // 1 and i64 the lowest 64-bit integer. 1.5 is exact in 32 bits, so f can be compared with ==. An
  // enum goes in by name and comes back as its number.
  Run(R"(
    local msg = {
      i32 = -5, i64 = math.mininteger, u32 = 4294967295, u64 = -1, s64 = -9000000000,
      d = 0.25, f = 1.5, flag = true, text = "h\xc3\xa9", blob = "\0\255\1",
      color = "GREEN", inner = {n = 7, tags = {"a", "b"}},
      items = {{n = 1}, {n = 2, tags = {"x"}}}, numbers = {3, 1, 2},
      counts = {one = 1, two = 2}, maybe = 0,
    }
    local back = pb.decode("vgtest.Sample", pb.encode("vgtest.Sample", msg))
    assert(back.i32 == -5 and back.i64 == math.mininteger)
    assert(math.type(back.i64) == "integer")
    assert(back.u32 == 4294967295)
    assert(back.u64 == -1)  -- uint64 max keeps its bits
    assert(back.s64 == -9000000000)
    assert(back.d == 0.25 and back.f == 1.5 and back.flag == true)
    assert(back.text == "h\xc3\xa9" and back.blob == "\0\255\1")
    assert(back.color == 2)
    assert(back.inner.n == 7 and back.inner.tags[2] == "b")
    assert(#back.items == 2 and back.items[2].tags[1] == "x")
    assert(back.numbers[1] == 3 and back.numbers[3] == 2 and #back.numbers == 3)
    assert(back.counts.one == 1 and back.counts.two == 2)
    assert(back.maybe == 0)  -- explicit presence survives a zero
  )");
}

TEST_F(ProtobufModuleTest, AbsentFieldsDecodeByPresence) {
  // next() raises on nil, so the counts check also proves that an absent map decodes to an empty
  // table.
  Run(R"(
    local back = pb.decode("vgtest.Sample", pb.encode("vgtest.Sample", {}))
    assert(back.i32 == 0 and back.text == "" and back.flag == false and back.color == 0)
    assert(back.inner == nil and back.maybe == nil)
    assert(type(back.items) == "table" and #back.items == 0 and next(back.counts) == nil)
    assert(pb.decode("vgtest.Sample", "").i64 == 0)
  )");
}

TEST_F(ProtobufModuleTest, LoadingTheSameSetTwiceAddsNothing) {
  Run("assert(pb.load(DESCRIPTORS) == 0)");
}

struct HostileCase {
  const char* name;
  const char* code;
  const char* expected;
};

class ProtobufHostileTest : public ProtobufModuleTest,
                            public ::testing::WithParamInterface<HostileCase> {};

// The expected text is matched as a plain substring, and a failed call must leave the Lua stack
// empty.
TEST_P(ProtobufHostileTest, FailsWithAClearLuaError) {
  const std::string error = Error(GetParam().code);
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
  EXPECT_EQ(lua_gettop(L), 0);
}

// TruncatedBytes cuts two bytes, so the length 11 of the text has 9 behind it. 2^31 // 1 stays a
// float, 2147483648.0, one past the int32 maximum. In DeepBytes the first loop adds 2 bytes a
// level and stops at 128 bytes after 64 levels, the last size before a length needs two bytes; the
// second loop writes two-byte lengths for 150 more.
const HostileCase kHostileCases[] = {
    {"UnknownTypeOnEncode", "pb.encode('vgtest.Nope', {})", "unknown message type 'vgtest.Nope'"},
    {"UnknownTypeOnDecode", "pb.decode('Sample', '')", "unknown message type 'Sample'"},
    {"TruncatedBytes",
     "local b = pb.encode('vgtest.Sample', {text = 'hello world'}) pb.decode('vgtest.Sample', b:sub(1, -3))",
     "invalid or truncated bytes"},
    {"GarbageBytes", "pb.decode('vgtest.Sample', '\\255\\255\\255\\255\\255')", "invalid or truncated"},
    {"BadDescriptorSet", "pb.load('\\10\\200')", "invalid FileDescriptorSet bytes"},
    {"UnknownField", "pb.encode('vgtest.Sample', {nope = 1})", "has no field 'nope'"},
    {"WrongScalarType", "pb.encode('vgtest.Sample', {i32 = 'x'})", "vgtest.Sample.i32': integer expected"},
    {"Int32OutOfRange", "pb.encode('vgtest.Sample', {i32 = 2^31 // 1})", "out of range"},
    {"NegativeUint32", "pb.encode('vgtest.Sample', {u32 = -1})", "out of range"},
    {"FractionalInteger", "pb.encode('vgtest.Sample', {i64 = 1.5})", "non-integral number"},
    {"HugeFloatInteger", "pb.encode('vgtest.Sample', {i64 = 1e300})", "non-integral number"},
    {"UnknownEnumName", "pb.encode('vgtest.Sample', {color = 'BLUE'})", "unknown enum name 'BLUE'"},
    {"InvalidUtf8String", "pb.encode('vgtest.Sample', {text = '\\xff'})", "invalid UTF-8"},
    {"RepeatedNotTable", "pb.encode('vgtest.Sample', {numbers = 3})", "table expected, got number"},
    {"NonStringKey", "pb.encode('vgtest.Sample', {1})", "field names must be strings"},
    {"DeepTable",
     "local t = {} local c = t for i = 1, 200 do c.next = {} c = c.next end pb.encode('vgtest.Chain', t)",
     "nesting deeper than 100 levels"},
    {"DeepBytes",
     // 200 nested Chain.next fields: tag 0x0a, then lengths built inside out.
     "local b = '' for i = 1, 200 do b = '\\10' .. string.char(#b) .. b if #b > 127 then break end end "
     "local deep = b for i = 1, 150 do deep = '\\10' .. string.char(0x80 | (#deep & 0x7f), #deep >> 7) .. deep end "
     "pb.decode('vgtest.Chain', deep)",
     "cannot decode vgtest.Chain"},
    {"MissingTable", "pb.encode('vgtest.Sample')", "bad argument #2 (table expected)"},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, ProtobufHostileTest, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vg::test
