#pragma once
// The send thread's body, and the checks of a received frame.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/tcp/MagnificentSendPipe.h"
#include "net/tcp/ManualResetEvent.h"
#include "net/tcp/NetworkStream.h"
#include "net/tcp/TcpSocket.h"

namespace vg::net::ThreadFunctions {

// The body length a server header states; -1 (with a warning) when it is negative or above
// maxBodyLength.
std::int32_t CheckedBodyLength(std::span<const std::uint8_t> header, std::int32_t maxBodyLength);
// False (with a warning) when the frame's body is compressed and states a raw length that is
// negative, above maxBodyLength or beyond what its block can decode to.
bool CheckCompressedBody(std::span<const std::uint8_t> frame, std::int32_t maxBodyLength);

// Reads one server frame (11-byte header, then the body its length field states) into
// buffer[0, size). The buffer grows for a frame longer than it, as the body arrives. Fails
// (false) when the stream ends early or a read fails (silently), and with a warning when the
// header or a compressed body fails the checks above. The connection itself reads through
// FrameAssembler, which cuts frames with the same checks out of whatever a read delivered.
bool ReadMessageBlocking(NetworkStream& stream, std::int32_t maxBodyLength,
                         std::vector<std::uint8_t>& buffer, std::size_t& size);

// Writes everything queued since the last pass with one write, until the socket is shut down or
// the event is interrupted. Shuts the socket down when it ends.
void SendLoop(int connectionId, TcpSocket& client, MagnificentSendPipe& sendPipe,
              ManualResetEvent& sendPending);

}  // namespace vg::net::ThreadFunctions
