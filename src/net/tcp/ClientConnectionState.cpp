/*
 * Runs one connection attempt on a receive thread that connects the socket, starts the send thread
 * and then reads until the stream ends. Meanwhile the owner may read the same socket inside
 * WaitForEvents. Both threads are ended by shutting the socket down and interrupting sendPending,
 * which Dispose and the receive thread's own exit path both do. The receive thread joins the send
 * thread before closing the socket and sets m_Finished last.
 */
#include "net/tcp/ClientConnectionState.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "net/tcp/Log.h"
#include "net/tcp/ThreadFunctions.h"

namespace vg::net {

namespace {
constexpr int kConnectionId = 0;
}

ClientConnectionState::ClientConnectionState(int maxMessageSize)
    : ConnectionState(maxMessageSize), receivePipe(maxMessageSize) {}

ClientConnectionState::~ClientConnectionState() {
  Dispose();
  // The threads use this object's members, so they must end before those are destroyed.
  Join();
}

void ClientConnectionState::Start(ConnectionSettings settings) {
  ConnectionReader::Settings reading;
  reading.connectionId = kConnectionId;
  reading.maxMessageSize = settings.maxMessageSize;
  reading.maxBodyLength = settings.maxBodyLength;
  reading.receiveQueueLimit = settings.receiveQueueLimit;
  reading.receiveTimeout = settings.receiveTimeout;
  m_Reader = std::make_unique<ConnectionReader>(client, receivePipe, reading);
  // The lambda owns its settings, and m_Reader is set before the thread exists, so neither needs a
  // lock.
  m_ReceiveThread = std::thread([this, settings = std::move(settings)] { ReceiveThreadFunction(settings); });
}

bool ClientConnectionState::Connected() const {
  // m_SocketConnected is never reset; after the end, the socket's state makes this false.
  return m_SocketConnected.load(std::memory_order_acquire) && !client.IsSendShutDown();
}

void ClientConnectionState::Dispose() {
  client.Shutdown();
  sendPending.Interrupt();
  Connecting.store(false);
  sendPipe.Clear();
}

bool ClientConnectionState::WaitForEvents(std::size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (m_Reader) {
    switch (m_Reader->ReadWhileWaiting(count, deadline)) {
      case ConnectionReader::WaitResult::Reached: return true;
      case ConnectionReader::WaitResult::TimedOut: return false;
      case ConnectionReader::WaitResult::NotReading: break;
    }
  }
  // Rounded up, so 0.4 ms left waits 1 ms instead of 0; a deadline already passed is clamped to
  // zero.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return receivePipe.WaitForCount(count, std::max(left, std::chrono::milliseconds::zero()));
}

void ClientConnectionState::Join() {
  if (m_ReceiveThread.joinable()) m_ReceiveThread.join();
}

void ClientConnectionState::ReceiveThreadFunction(const ConnectionSettings& settings) {
  try {
    int errorCode = 0;
    std::string reason;
    switch (client.Connect(settings.host, settings.port, errorCode, reason)) {
      case TcpSocket::ConnectResult::ShutDown:
        break;  // disposed while connecting: ends silently
      case TcpSocket::ConnectResult::Failed:
        Connecting.store(false);
        Log::Warning(fmt::format("Client Recv: failed to connect to ip={} port={} errorCode={} reason={}",
                                 settings.host, settings.port, errorCode, reason));
        // Connected was never queued on this path, so Disconnected arrives alone, after Connecting
        // has been cleared.
        receivePipe.Enqueue(kConnectionId, EventType::Disconnected, {}, false);
        break;
      case TcpSocket::ConnectResult::Connected:
        client.SetNoDelay(settings.noDelay);
        client.SetSendTimeout(settings.sendTimeout);
        client.SetReceiveTimeout(settings.receiveTimeout);
        // Connected before no longer connecting: the main thread never sees neither, which
        // would let a second Connect replace this live connection.
        m_SocketConnected.store(true, std::memory_order_release);
        Connecting.store(false);
        m_SendThread = std::thread([this] {
          ThreadFunctions::SendLoop(kConnectionId, client, sendPipe, sendPending);
        });
        m_Reader->Run();
        break;
    }
  } catch (const std::exception& e) {
    Log::Warning(std::string("Client Recv Exception: ") + e.what());
  }
  client.Shutdown();
  sendPending.Interrupt();
  // Joinable only if the connect succeeded. Joining before Close keeps the send thread from using
  // a closed socket.
  if (m_SendThread.joinable()) m_SendThread.join();
  Connecting.store(false);
  client.Close();
  m_Finished.store(true, std::memory_order_release);
}

}  // namespace vg::net
