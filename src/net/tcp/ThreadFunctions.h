#pragma once
// The bodies of a connection attempt's threads, and the frame reader they use.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/tcp/MagnificentReceivePipe.h"
#include "net/tcp/MagnificentSendPipe.h"
#include "net/tcp/ManualResetEvent.h"
#include "net/tcp/NetworkStream.h"
#include "net/tcp/TcpSocket.h"

namespace vg::net::ThreadFunctions {

// Reads one server frame (11-byte header, then the body its length field states) into
// buffer[0, size). The buffer grows for a frame longer than it, as the body arrives. Fails
// (false) when the stream ends early or a read fails (silently), and with a warning when the
// body length is negative or above maxBodyLength, or a compressed body states a raw length that
// is negative, above maxBodyLength or beyond what its block can decode to.
bool ReadMessageBlocking(NetworkStream& stream, std::int32_t maxBodyLength,
                         std::vector<std::uint8_t>& buffer, std::size_t& size);

// Queues Connected, then every frame read, then Disconnected once reading ends (the peer closed,
// a read failed, a bad frame, or the receive queue reached its limit). Shuts the socket down
// before queueing Disconnected. The socket is read through a buffer: every frame that arrived
// before the end is queued before Disconnected, and a waiting owner is woken once per read.
void ReceiveLoop(int connectionId, TcpSocket& client, int maxMessageSize, std::int32_t maxBodyLength,
                 MagnificentReceivePipe& receivePipe, int receiveQueueLimit);

// Writes everything queued since the last pass with one write, until the socket is shut down or
// the event is interrupted. Shuts the socket down when it ends.
void SendLoop(int connectionId, TcpSocket& client, MagnificentSendPipe& sendPipe,
              ManualResetEvent& sendPending);

}  // namespace vg::net::ThreadFunctions
