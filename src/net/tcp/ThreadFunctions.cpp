#include "net/tcp/ThreadFunctions.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <string>

#include "net/frame/BigEndianConverter.h"
#include "net/frame/FrameFormat.h"
#include "net/frame/LZ4Utils.h"
#include "net/tcp/Log.h"

namespace vg::net::ThreadFunctions {

namespace {
// A long body is read in steps of this size, so memory follows the bytes that really arrive
// rather than the length the header claims.
constexpr std::size_t kBodyReadStep = 1 << 20;

bool ReadBody(NetworkStream& stream, std::vector<std::uint8_t>& buffer, std::size_t total) {
  std::size_t position = kServerHeaderLength;
  while (position < total) {
    const std::size_t step = std::min(kBodyReadStep, total - position);
    if (buffer.size() < position + step) buffer.resize(position + step);
    if (!NetworkStreamExtensions::ReadExactly(stream, buffer.data() + position,
                                              static_cast<int>(step))) {
      return false;
    }
    position += step;
  }
  return true;
}
}  // namespace

std::int32_t CheckedBodyLength(std::span<const std::uint8_t> header, std::int32_t maxBodyLength) {
  const std::int32_t length = BigEndianConverter::ToInt32(header, kServerLengthOffset);
  if (length < 0) {
    Log::Warning(fmt::format(
        "ReadMessageBlocking: possible header attack with a header of: {} bytes.", length));
    return -1;
  }
  if (length > maxBodyLength) {
    Log::Warning(fmt::format(
        "ReadMessageBlocking: body length of {} bytes is above the maximum of {} bytes.", length,
        maxBodyLength));
    return -1;
  }
  return length;
}

bool CheckCompressedBody(std::span<const std::uint8_t> frame, std::int32_t maxBodyLength) {
  if ((frame[kServerFlagsOffset] & kCompressedFlagBit) == 0) return true;
  std::string problem = LZ4Utils::CheckRawLength(frame.subspan(kServerHeaderLength), maxBodyLength);
  if (problem.empty()) return true;
  Log::Warning(fmt::format("ReadMessageBlocking: bad compressed body of command {}: {}",
                           BigEndianConverter::ToInt16(frame, kServerCommandOffset), problem));
  return false;
}

bool ReadMessageBlocking(NetworkStream& stream, std::int32_t maxBodyLength,
                         std::vector<std::uint8_t>& buffer, std::size_t& size) {
  size = 0;
  if (buffer.size() < static_cast<std::size_t>(kServerHeaderLength)) buffer.resize(kServerHeaderLength);
  if (!NetworkStreamExtensions::ReadExactly(stream, buffer.data(), kServerHeaderLength)) return false;

  const std::int32_t length =
      CheckedBodyLength(std::span<const std::uint8_t>(buffer.data(), kServerHeaderLength), maxBodyLength);
  if (length < 0) return false;
  const std::size_t total = static_cast<std::size_t>(kServerHeaderLength) + static_cast<std::size_t>(length);
  if (!ReadBody(stream, buffer, total)) return false;
  if (!CheckCompressedBody(std::span<const std::uint8_t>(buffer.data(), total), maxBodyLength)) return false;
  size = total;
  return true;
}

void SendLoop(int connectionId, TcpSocket& client, MagnificentSendPipe& sendPipe,
              ManualResetEvent& sendPending) {
  try {
    std::vector<std::uint8_t> payload;
    while (!client.IsShutDown()) {
      // Reset first: a Send during this pass sets the event again and is picked up next pass.
      sendPending.Reset();
      std::size_t packetSize = 0;
      if (sendPipe.DequeueAndSerializeAll(payload, packetSize)) {
        std::string error;
        if (!client.Write(payload.data(), packetSize, &error)) {
          // A write cut short by our own shutdown is the interruption, not a failure.
          if (!client.IsShutDown()) Log::Info("Send: stream.Write exception: " + error);
          break;
        }
        sendPipe.WriteDone();
      }
      if (!sendPending.Wait()) break;
    }
  } catch (const std::exception& e) {
    Log::Warning(fmt::format("SendLoop Exception: connectionId={} reason: {}", connectionId, e.what()));
  }
  // Only our direction: frames the server sent before it closed are still to be read, and the
  // receive thread ends the connection (Disconnected after the last of them) when the stream ends.
  client.ShutdownSend();
}

}  // namespace vg::net::ThreadFunctions
