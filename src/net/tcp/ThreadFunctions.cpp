#include "net/tcp/ThreadFunctions.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "net/frame/BigEndianConverter.h"
#include "net/frame/FrameFormat.h"
#include "net/frame/LZ4Utils.h"
#include "net/tcp/BufferedReadStream.h"
#include "net/tcp/Log.h"

namespace vg::net::ThreadFunctions {

namespace {
// A long body is read in steps of this size, so memory follows the bytes that really arrive
// rather than the length the header claims.
constexpr std::size_t kBodyReadStep = 1 << 20;
// The receive loop reads the socket through a buffer of this size: a burst of frames costs one
// read, and the owner is woken once per read rather than once per frame.
constexpr std::size_t kSocketReadBytes = 64 << 10;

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

bool ReadMessageBlocking(NetworkStream& stream, std::int32_t maxBodyLength,
                         std::vector<std::uint8_t>& buffer, std::size_t& size) {
  size = 0;
  if (buffer.size() < static_cast<std::size_t>(kServerHeaderLength)) buffer.resize(kServerHeaderLength);
  if (!NetworkStreamExtensions::ReadExactly(stream, buffer.data(), kServerHeaderLength)) return false;

  // A copy: reading the body may move the buffer.
  std::array<std::uint8_t, kServerHeaderLength> header{};
  std::copy_n(buffer.begin(), kServerHeaderLength, header.begin());
  const std::int32_t length = BigEndianConverter::ToInt32(header, kServerLengthOffset);
  if (length < 0) {
    Log::Warning(fmt::format(
        "ReadMessageBlocking: possible header attack with a header of: {} bytes.", length));
    return false;
  }
  if (length > maxBodyLength) {
    Log::Warning(fmt::format(
        "ReadMessageBlocking: body length of {} bytes is above the maximum of {} bytes.", length,
        maxBodyLength));
    return false;
  }
  const std::size_t total = static_cast<std::size_t>(kServerHeaderLength) + static_cast<std::size_t>(length);
  if (!ReadBody(stream, buffer, total)) return false;

  if ((header[kServerFlagsOffset] & kCompressedFlagBit) != 0) {
    const std::span<const std::uint8_t> body(buffer.data() + kServerHeaderLength, static_cast<std::size_t>(length));
    std::string problem = LZ4Utils::CheckRawLength(body, maxBodyLength);
    if (!problem.empty()) {
      Log::Warning(fmt::format("ReadMessageBlocking: bad compressed body of command {}: {}",
                               BigEndianConverter::ToInt16(header, kServerCommandOffset), problem));
      return false;
    }
  }
  size = total;
  return true;
}

void ReceiveLoop(int connectionId, TcpSocket& client, int maxMessageSize, std::int32_t maxBodyLength,
                 MagnificentReceivePipe& receivePipe, int receiveQueueLimit) {
  const std::size_t bufferSize = static_cast<std::size_t>(std::max(maxMessageSize, kServerHeaderLength));
  try {
    std::vector<std::uint8_t> buffer(bufferSize);
    // Frames queued from one read wake a waiting owner together, just before the next read.
    BufferedReadStream stream(client, kSocketReadBytes, [&receivePipe] { receivePipe.Publish(); });
    receivePipe.Enqueue(connectionId, EventType::Connected, {}, false);
    for (;;) {
      std::size_t size = 0;
      if (!ReadMessageBlocking(stream, maxBodyLength, buffer, size)) break;
      const bool fitsPool = size <= static_cast<std::size_t>(maxMessageSize);
      receivePipe.Enqueue(connectionId, EventType::Data, std::span(buffer.data(), size), fitsPool);
      if (buffer.size() > bufferSize) {
        // An oversize frame's buffer served this frame only.
        buffer.resize(bufferSize);
        buffer.shrink_to_fit();
      }
      if (receivePipe.Count(connectionId) >= receiveQueueLimit) {
        Log::Warning(fmt::format(
            "receivePipe reached limit of {0} for connectionId {1}. This can happen if network "
            "messages come in way faster than we manage to process them. Disconnecting this "
            "connection for load balancing.",
            receiveQueueLimit, connectionId));
        break;
      }
    }
  } catch (const std::exception& e) {
    Log::Warning(fmt::format("ReceiveLoop: finished receive function for connectionId={} reason: {}",
                             connectionId, e.what()));
  }
  client.Shutdown();
  Log::Warning("ThreadFunctions - receivePipe.Enqueue EventType.Disconnected");
  receivePipe.Enqueue(connectionId, EventType::Disconnected, {}, false);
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
