/*
 * Pins the wire layout of the two frame headers and of the big-endian conversions beneath them,
 * comparing against literal bytes so that a changed field order or width fails at once. The client
 * header takes nine bytes: flags, serial, command and body length. The server header takes eleven,
 * because a two-byte code comes before the flags. Input too short for a read is covered as well:
 * the header reader returns 0, while the converter throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "net/frame/BigEndianConverter.h"
#include "net/frame/PackgeHead_C2S.h"
#include "net/frame/PackgeHead_S2C.h"

namespace vg::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ClientHeaderCase {
  const char* name;
  std::int16_t serial;
  std::int16_t cmdId;
  Bytes body;
  Bytes wire;
};

TEST(PackgeHeadC2STest, WritesTheWireBytesOfEachExample) {
  const ClientHeaderCase cases[] = {
      {"serial 7, command 1234, three bytes", 7, 1234, {1, 2, 3},
       {0x00, 0x00, 0x07, 0x04, 0xD2, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03}},
      {"serial -1", -1, 1, {}, {0x00, 0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
      {"heartbeat", 0, 1103, {}, {0x00, 0x00, 0x00, 0x04, 0x4F, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    PackgeHead_C2S header;
    header.SetValue(c.serial, c.cmdId, static_cast<std::int32_t>(c.body.size()));
    // The header writes just its own nine bytes. For command 1234 the wire holds 0x04 0xD2, since
    // 4 * 256 + 210 = 1234, and the body is appended separately.
    Bytes out;
    header.SerializationToList(&out);
    out.insert(out.end(), c.body.begin(), c.body.end());
    EXPECT_EQ(out, c.wire) << c.name;
  }
}

TEST(PackgeHeadC2STest, FlagNumbersMapToBitsAndOthersAreIgnored) {
  PackgeHead_C2S header;
  // Flag number n stands for bit n - 1, so 2 sets 0x02, and adding 1 and 8 gives 0x02 + 0x01 +
  // 0x80 = 0x83. Numbers 0 and 9 fall outside the byte.
  header.SetFlags(2, true);
  EXPECT_EQ(header.flags, 0x02);
  header.SetFlags(1, true);
  header.SetFlags(8, true);
  EXPECT_EQ(header.flags, 0x83);
  header.SetFlags(2, false);
  EXPECT_EQ(header.flags, 0x81);
  header.SetFlags(0, true);
  header.SetFlags(9, true);
  EXPECT_EQ(header.flags, 0x81);
  header.SerializationToList(nullptr);  // ignored
  header.Reset();
  EXPECT_EQ(header.flags, 0);
}

TEST(PackgeHeadS2CTest, ReadsTheExampleServerHeader) {
  const Bytes bytes = {0x00, 0x01, 0x02, 0x00, 0x05, 0x07, 0xD0, 0x00, 0x00, 0x00, 0x0A};
  PackgeHead_S2C header;
  EXPECT_EQ(header.Deserialization(bytes), 11);
  EXPECT_EQ(header.code, 1);
  EXPECT_EQ(header.flags, 0x02);
  EXPECT_EQ(header.cSeq, 5);
  EXPECT_EQ(header.cmdId, 2000);
  EXPECT_EQ(header.packetLen, 10);
  EXPECT_TRUE(header.CheckFlags(2));
  // The length is the last field and starts after 2 + 1 + 2 + 2 = 7 bytes.
  EXPECT_EQ(PackgeHead_S2C::GetHeaderStartIndex(), 7);

  header.Reset();
  EXPECT_EQ(header.cmdId, 0);
  EXPECT_EQ(header._startIndex, 11);  // the read position stays
}

TEST(PackgeHeadS2CTest, SerialFFFFReadsAsMinusOneAndOtherFlagBitsAreNotCompression) {
  // 0xFD has every bit but 0x02 set, so flag 2 must read as clear even though its neighbours are
  // on.
  const Bytes bytes = {0xFF, 0xFE, 0xFD, 0xFF, 0xFF, 0x80, 0x00, 0x7F, 0xFF, 0xFF, 0xFF};
  PackgeHead_S2C header;
  ASSERT_EQ(header.Deserialization(bytes), 11);
  EXPECT_EQ(header.code, -2);
  EXPECT_EQ(header.cSeq, -1);
  EXPECT_EQ(header.cmdId, -32768);
  EXPECT_EQ(header.packetLen, 0x7FFFFFFF);
  EXPECT_FALSE(header.CheckFlags(2));
  EXPECT_TRUE(header.CheckFlags(1));
}

TEST(PackgeHeadS2CTest, NoArrayOrAShortOneReadsNothing) {
  PackgeHead_S2C header;
  header.cmdId = 42;
  header._startIndex = 5;
  EXPECT_EQ(header.Deserialization({}), 0);
  EXPECT_EQ(header._startIndex, 0);
  // Ten bytes is one short of a header. The read position drops to 0, but the fields keep their
  // earlier values.
  const Bytes shortHeader(10, 0xAA);
  EXPECT_EQ(header.Deserialization(shortHeader), 0);
  EXPECT_EQ(header.cmdId, 42);
}

TEST(BigEndianConverterTest, RoundTripsAndRefusesToReadPastTheEnd) {
  EXPECT_EQ(BigEndianConverter::GetBytes(std::int16_t{0x1234}), (std::array<std::uint8_t, 2>{0x12, 0x34}));
  EXPECT_EQ(BigEndianConverter::GetBytes(std::int32_t{-2}),
            (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFE}));
  const Bytes bytes = {0x80, 0x00, 0x00, 0x01, 0x7F};
  EXPECT_EQ(BigEndianConverter::ToInt32(bytes, 0), std::int32_t{-2147483647});
  EXPECT_EQ(BigEndianConverter::ToInt16(bytes, 3), 0x017F);
  EXPECT_EQ(BigEndianConverter::ToByte(bytes, 4), 0x7F);
  EXPECT_THROW(BigEndianConverter::ToInt32(bytes, 2), std::out_of_range);
  EXPECT_THROW(BigEndianConverter::ToInt16(bytes, 4), std::out_of_range);
  EXPECT_THROW(BigEndianConverter::ToByte(bytes, 5), std::out_of_range);
  // Adding 2 to the largest offset wraps round to 1, so a bounds check written as offset + 2 <=
  // size would let this read through.
  EXPECT_THROW(BigEndianConverter::ToInt16(bytes, static_cast<std::size_t>(-1)), std::out_of_range);
}

}  // namespace
}  // namespace vg::net
