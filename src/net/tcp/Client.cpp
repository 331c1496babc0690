#include "net/tcp/Client.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "net/tcp/Log.h"

namespace vg::net {

Client::Client(int maxMessageSize) : Common(maxMessageSize) {}

Client::~Client() {
  m_State.reset();
  m_Retired.clear();
}

bool Client::Connected() const { return m_State && m_State->Connected(); }

bool Client::Connecting() const { return m_State && m_State->Connecting.load(); }

void Client::Connect(const std::string& ip, int port) {
  if (Connecting() || Connected()) {
    Log::Warning(
        "Corvane Client can not create connection because an existing connection is connecting "
        "or connected");
    return;
  }
  // The old attempt's undelivered events are dropped with it; its threads may still be ending.
  // One half-closed after a failed write may still be reading: it is ended now.
  if (m_State) {
    m_State->Dispose();
    m_Retired.push_back(std::move(m_State));
  }
  m_State = std::make_unique<ClientConnectionState>(MaxMessageSize);
  m_State->Connecting.store(true);
  ConnectionSettings settings;
  settings.host = ip;
  settings.port = port;
  settings.noDelay = NoDelay;
  settings.sendTimeout = SendTimeout;
  settings.receiveTimeout = ReceiveTimeout;
  settings.maxMessageSize = MaxMessageSize;
  settings.maxBodyLength = MaxBodyLength;
  settings.receiveQueueLimit = ReceiveQueueLimit;
  m_State->Start(std::move(settings));
}

void Client::Disconnect() {
  if (Connecting() || Connected()) {
    m_State->Dispose();
    return;
  }
  OnDisconnected.Invoke();
}

bool Client::Send(std::span<const std::uint8_t> message) {
  if (!Connected()) {
    Log::Warning("Client.Send: not connected!");
    return false;
  }
  if (m_State->sendPipe.Count() >= SendQueueLimit) {
    Log::Warning(fmt::format(
        "Client.Send: sendPipe reached limit of {0}. This can happen if we call send faster than "
        "the network can process messages. Disconnecting to avoid ever growing memory & latency.",
        SendQueueLimit));
    // Both threads end on the shut-down socket and a Disconnected event follows.
    m_State->client.Shutdown();
    return false;
  }
  // Only a message into an empty pipe needs to wake the send thread: earlier ones are still
  // waiting, so the thread has not yet taken the pipe and takes this one with them. A handler's
  // reply wakes nobody: the Tick that called the handler writes it, and wakes the send thread
  // only for what the socket did not take.
  if (m_State->sendPipe.Enqueue(message) && m_TickDepth == 0) m_State->sendPending.Set();
  return true;
}

int Client::Tick(int processLimit, const std::function<bool()>& checkEnabled) {
  if (m_TickDepth == 0) ReapFinishedAttempts();
  if (!m_State) return 0;
  // Even when checkEnabled throws, the depth is restored and the handlers' replies leave.
  struct Scope {
    Client& client;
    explicit Scope(Client& owner) : client(owner) { ++client.m_TickDepth; }
    ~Scope() {
      --client.m_TickDepth;
      if (client.m_State) client.FlushReplies(*client.m_State);
    }
  } scope(*this);
  // A handler may start a new attempt; the old state stays alive (retired) until this returns.
  ClientConnectionState* state = m_State.get();
  for (int processed = 0; processed < processLimit; ++processed) {
    if (checkEnabled && !checkEnabled()) break;
    int connectionId = 0;
    EventType eventType = EventType::Disconnected;
    std::span<const std::uint8_t> data;
    if (!state->receivePipe.TryPeek(connectionId, eventType, data)) break;
    try {
      switch (eventType) {
        case EventType::Connected: OnConnected.Invoke(); break;
        case EventType::Data: OnData.Invoke(data); break;
        case EventType::Disconnected: OnDisconnected.Invoke(); break;
      }
    } catch (const std::exception& e) {
      Log::Error(std::string("lua process net message exception: ") + e.what());
    } catch (...) {
      Log::Error("lua process net message exception: unknown exception");
    }
    state->receivePipe.TryDequeue();
    if (m_State.get() != state) break;
  }
  return m_State ? m_State->receivePipe.TotalCount() : 0;
}

void Client::FlushReplies(ClientConnectionState& state) {
  // Replies the handlers sent leave now, together, unless the send thread already took them;
  // the send thread is woken for what is left.
  WriteQueuedNow(state);
  if (state.sendPipe.Count() > 0) state.sendPending.Set();
}

bool Client::WaitForEvents(std::size_t count, std::chrono::milliseconds timeout) const {
  if (!m_State) return false;
  WriteQueuedNow(*m_State);
  return m_State->WaitForEvents(count, timeout);
}

void Client::WriteQueuedNow(ClientConnectionState& state) {
  TcpSocket& socket = state.client;
  state.sendPipe.WriteQueued([&socket](std::span<const std::uint8_t> bytes) {
    return socket.TryWriteNow(bytes.data(), bytes.size());
  });
}

void Client::ReapFinishedAttempts() {
  std::erase_if(m_Retired, [](const std::unique_ptr<ClientConnectionState>& state) {
    return state->Finished();
  });
}

}  // namespace vg::net
