/*
 * Carries script requests over a TCP client and brings the replies back, with heartbeats and
 * reconnects around it. Update drives everything: the client delivers its events during Tick, then
 * cached requests, heartbeat, timeout check, reconnect and cleanup follow. m_sendMsgTimeMap
 * notices commands left unanswered, while m_messageSendTimeMap measures round trips by command and
 * serial. Script handlers run inside these steps and may clear or dispose of the handler, so
 * during a tick its destruction and that of its client wait until the tick ends.
 */
#include "net/NetHandler.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <limits>

#include "core/log/GLog.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/time/WallClock.h"
#include "net/NetHandlerLoopPhase.h"
#include "net/frame/LZ4Utils.h"
#include "net/ping/ProtocolPingTracker.h"
#include "net/sdk/NetAnalyzer.h"

namespace vg::net {

using core::GLog;

namespace {
// Without a running engine (tools) the timers stand still instead of failing.
double UnscaledNow() {
  return engine::Runtime::TryCurrent() ? engine::Time::unscaledTimeAsDouble() : 0.0;
}
double RealtimeNow() { return engine::Time::realtimeSinceStartupAsDouble(); }

// Built anew on each call; Initialize counts on two of these comparing equal, so that Remove finds
// the one added earlier.
engine::Event<>::Handler QuitHandler() { return engine::Event<>::Handler(&NetHandler::UnInitialize); }

// The handler used without a runtime.
std::unique_ptr<NetHandler>& ProcessHandler() {
  static std::unique_ptr<NetHandler> handler;
  return handler;
}

// The slot of the current runtime's handler: its host's when one runs (created when `create`),
// the process's otherwise. Null when the runtime has no host and `create` is false.
std::unique_ptr<NetHandler>* Slot(bool create) {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr) return &ProcessHandler();
  // Extension creates a missing host, FindExtension merely looks for one.
  NetHandlerHost* host = create ? &runtime->Extension<NetHandlerHost>() : runtime->FindExtension<NetHandlerHost>();
  return host ? &host->Handler() : nullptr;
}

// Moving the handler out empties the slot before Dispose clears it, so code running meanwhile sees
// no handler instead of one half torn down.
void Forget(std::unique_ptr<NetHandler>& slot) {
  if (slot) NetHandler::Dispose(std::move(slot));
}
}  // namespace

NetHandlerHost::NetHandlerHost(engine::Runtime&) {}

NetHandlerHost::~NetHandlerHost() { Forget(m_Handler); }

// Reaches the handler used without a runtime, which no host destructor would dispose of.
void NetHandlerHost::ResetProcessHandler() { Forget(ProcessHandler()); }

NetHandler::NetHandler() = default;

NetHandler::~NetHandler() = default;

NetHandler& NetHandler::Instance() {
  // With create set, Slot does not return null, so the dereference holds.
  std::unique_ptr<NetHandler>& slot = *Slot(true);
  if (!slot) {
    // Stored in the slot before Initialize, so a nested Instance call gets this same object
    // instead of building a second one.
    slot = std::make_unique<NetHandler>();
    slot->Initialize();
  }
  return *slot;
}

// Asks without creating a host or a handler, unlike Instance.
bool NetHandler::initialized() {
  std::unique_ptr<NetHandler>* slot = Slot(false);
  return slot != nullptr && *slot != nullptr;
}

void NetHandler::UnInitialize() {
  if (std::unique_ptr<NetHandler>* slot = Slot(false)) Forget(*slot);
}

// Ends the delivery phase and frees what was kept alive for it. True means the handler was
// disposed of during the tick: it is destroyed as self leaves scope, so the caller must return
// without touching a member.
bool NetHandler::EndTick() {
  m_Ticking = false;
  m_DroppedClient.reset();
  std::unique_ptr<NetHandler> self = std::move(m_DisposedSelf);
  return self != nullptr;
}

// Clears the handler at once but destroys it at once only outside a tick. During one, the handler
// is made its own owner, because Update is still running on it; EndTick breaks that ownership.
void NetHandler::Dispose(std::unique_ptr<NetHandler> handler) {
  if (!handler) return;
  handler->Clear();
  if (handler->m_Ticking) {
    // The reference is taken first because handler no longer points at the object once it has been
    // moved from.
    NetHandler& ticking = *handler;
    ticking.m_DisposedSelf = std::move(handler);
  }
}

// Packs both numbers into one key: command 3 with serial 5 gives 3 * 65536 + 5 = 196613. The mask
// keeps a negative serial from spreading its sign over the command bits: command 3 with serial -1
// gives 262143.
std::int64_t NetHandler::PingKey(std::int16_t cmdId, std::int16_t serial) {
  return (static_cast<std::int64_t>(cmdId) << 16) | (static_cast<std::int64_t>(serial) & 0xFFFF);
}

// Returns connection state and pending records to their starting values. The last ping and the
// packets per frame are kept.
void NetHandler::ResetState() {
  m_ipStr.clear();
  m_port = 0;
  m_reconnectTimes = 0;
  m_lastReconnectTime = 0.0;
  m_heartBeatSendTime = 0.0;
  m_lostHeartBeatTimes = 0;
  m_isConnected = false;
  m_needReconnect = false;
  m_userDisconnect = false;
  m_tokenSuccess = false;
  m_sendMsgTimeMap.clear();
  m_reqCacheMap.clear();
  m_messageSendTimeMap.clear();
  m_expiredKeysCache.clear();
  m_lastCleanupTime = 0.0;
}

void NetHandler::Initialize() {
  ResetState();
  m_messageSendTimeMap.reserve(MESSAGE_SEND_TIME_MAP_CAPACITY);
  m_expiredKeysCache.reserve(MESSAGE_SEND_TIME_MAP_CAPACITY);
  // Without a runtime no loop phase is created, and Update then has to be called by the owner.
  Add2PlayerLoop();

  m_Client = std::make_unique<Client>(MAX_MESSAGE_SIZE);
  m_Client->OnConnected.Add(engine::Event<>::Handler::Bind(m_WeakOwner.Weak(this), &NetHandler::OnTCPConnectCallBack));
  m_Client->OnDisconnected.Add(
      engine::Event<>::Handler::Bind(m_WeakOwner.Weak(this), &NetHandler::OnTCPDisConnectedCallBack));
  m_Client->OnData.Add(engine::Event<std::span<const std::uint8_t>>::Handler::Bind(m_WeakOwner.Weak(this),
                                                                                    &NetHandler::OnRecvData));

  // One subscription however often Initialize runs.
  engine::Application::quitting().Remove(QuitHandler());
  engine::Application::quitting().Add(QuitHandler());
}

void NetHandler::Clear() {
  ResetState();
  OnConnect_Lua.Clear();
  OnDisconnect_Lua.Clear();
  OnReceiveProto_Lua.Clear();
  SetShowWaitingPanel_Lua.Clear();
  m_expiredKeysCache.shrink_to_fit();
  if (!m_Client) return;
  // The client's events are emptied before Disconnect, so this closing does not reach
  // OnTCPDisConnectedCallBack and cannot request a reconnect.
  m_Client->OnConnected.Clear();
  m_Client->OnDisconnected.Clear();
  m_Client->OnData.Clear();
  m_Client->Disconnect();
  // A handler may call Clear while the client is delivering its events.
  if (m_Ticking) {
    // The client's Tick is still on the call stack here, so the object is parked until EndTick.
    m_DroppedClient = std::move(m_Client);
  } else {
    m_Client.reset();
  }
}

void NetHandler::Add2PlayerLoop() {
  if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
    runtime->Extension<NetHandlerLoopPhase>();
  }
}

void NetHandler::Update() {
  if (m_Client) {
    m_Ticking = true;
    try {
      m_Client->Tick(m_PacketNumOneFrame);
    } catch (...) {
      // The flag has to fall on a throw as well, or later disposals would be put off for a tick
      // that is no longer running. The handler may be gone after this call, so nothing but the
      // rethrow follows.
      EndTick();
      throw;
    }
    // A handler disposed of during delivery no longer exists here, so the remaining steps must not
    // run.
    if (EndTick()) return;
  }
  SendCachedRequests();
  SendHeartBeatMsg(false);
  CheckMsgTimeout();
  OnReconnect();
  CleanupExpiredSendRecords();
  ProtocolPingTracker::Instance()->Update();
}

// Starts an attempt unless the client is connected or connecting; in those cases even a different
// address is ignored. The address is stored for OnReconnect to use again.
void NetHandler::Connect(const std::string& ipStr, int port) {
  if (!m_Client) return;
  GLog::Info("[NetHandler] Start Connect!");
  if (m_Client->Connected()) {
    GLog::Info("[NetHandler] TCP is connected!");
    return;
  }
  if (m_Client->Connecting()) {
    GLog::Info("[NetHandler] TCP is connecting!");
    return;
  }
  m_Client->Connect(ipStr, port);
  m_ipStr = ipStr;
  m_port = port;
  // From here on a lost link counts as unwanted and leads to a reconnect.
  m_userDisconnect = false;
}

void NetHandler::DisConnect(bool userDisconnect) {
  if (!m_Client) return;
  GLog::Info("[NetHandler] Start Disconnect!");
  // Set before Disconnect, because the disconnect callback reads it to decide whether to
  // reconnect.
  m_userDisconnect = userDisconnect;
  m_messageSendTimeMap.clear();
  m_Client->Disconnect();
}

bool NetHandler::IsConnected() const { return m_Client && m_Client->Connected(); }

bool NetHandler::IsConnecting() const { return m_Client && m_Client->Connecting(); }

void NetHandler::Request(Body pbData, std::int16_t clientSerial, std::int16_t cmdId) {
  SendInternal(pbData, clientSerial, cmdId);
}

// Builds one frame, header then body, and records its send time before handing it to the client. A
// missing body is an error, but an empty one is valid, as the heartbeat sends it.
void NetHandler::SendInternal(Body pbData, std::int16_t clientSerial, std::int16_t cmdId) {
  if (!pbData) {
    GLog::Error(fmt::format("[NetHandler] 协议：{} pb数据为空", cmdId));
    return;
  }
  _packetOneSendData.clear();
  _packgeHeadC2S.Reset();

  std::span<const std::uint8_t> body = *pbData;
  // The max keeps a negative threshold from turning into a huge unsigned size that would switch
  // compression off.
  if (ENABLE_COMPRESS && body.size() >= static_cast<std::size_t>(std::max(0, COMPRESS_MIN_SIZE))) {
    try {
      // From here body stands for the compressed bytes, so the length check and the header both
      // use the compressed size.
      body = LZ4Utils::CompressInto(body, _packedBody);
    } catch (const std::exception& e) {
      GLog::Error(fmt::format("[NetHandler] 协议：{} 压缩失败:{}", cmdId, e.what()));
      return;
    }
    _packgeHeadC2S.SetFlags(FLAG_COMPRESS, true);
  }
  // Checked ahead of the cast below, since the header length is a signed 32-bit number.
  if (body.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    GLog::Error(fmt::format("[NetHandler] 协议：{} body of {} bytes is too long", cmdId, body.size()));
    return;
  }

  _packgeHeadC2S.SetValue(clientSerial, cmdId, static_cast<std::int32_t>(body.size()));
  _packgeHeadC2S.SerializationToList(&_packetOneSendData);
  _packetOneSendData.insert(_packetOneSendData.end(), body.begin(), body.end());

  // Sending the same command and serial again overwrites the earlier time, so the ping is measured
  // from the latest send.
  m_messageSendTimeMap[PingKey(cmdId, clientSerial)] = engine::WallClock::UnixMillis();
  ProtocolPingTracker::Instance()->OnProtocolSent(PingKey(cmdId, clientSerial));

  // The client copies the frame into its send pipe.
  if (m_Client) m_Client->Send(_packetOneSendData);
  _packetOneSendData.clear();
  _packgeHeadC2S.Reset();

  // A command already being watched keeps its first send time, so repeating a request does not
  // postpone its timeout. Heartbeats are left out because SendHeartBeatMsg counts their losses
  // itself.
  if (cmdId != HEART_BEAT_CMDID && !IsWatched(cmdId)) {
    GLog::DebugFormat("m_sendMsgTimeMap Add {0}", cmdId);
    m_sendMsgTimeMap.emplace_back(cmdId, UnscaledNow());
  }
}

// The bytes go out as given: no header is added, and neither a ping nor a timeout is recorded.
void NetHandler::SendData(std::span<const std::uint8_t> data) {
  if (m_Client) m_Client->Send(data);
}

// Keeps a copy of the bytes until SendCachedRequests runs. There is one entry per command and the
// first wins: a second request with the same cmdId is dropped, even if its serial or body differs.
void NetHandler::InsertReqCache(std::span<const std::uint8_t> pbData, std::int16_t clientSerial,
                                std::int16_t cmdId) {
  for (const ReqCache& cached : m_reqCacheMap) {
    if (cached.cmdId == cmdId) return;
  }
  m_reqCacheMap.push_back({std::vector<std::uint8_t>(pbData.begin(), pbData.end()), clientSerial, cmdId});
}

void NetHandler::SetFramePacketProcessCount(int count) {
  // An invalid count is logged and the previous one stays in force.
  if (count < 1 || count > 10) {
    GLog::ErrorFormat("net packet process num count 1 ~ 10 invalid with {0}", count);
    return;
  }
  m_PacketNumOneFrame = count;
}

float NetHandler::GetRealtimePing() const { return ProtocolPingTracker::Instance()->GetRealtimePing(); }

bool NetHandler::IsWatched(std::int16_t cmdId) const {
  return std::any_of(m_sendMsgTimeMap.begin(), m_sendMsgTimeMap.end(),
                     [cmdId](const auto& entry) { return entry.first == cmdId; });
}

void NetHandler::SendCachedRequests() {
  if (!m_isConnected || !m_tokenSuccess || m_reqCacheMap.empty()) return;
  // Taken out first: sending may not add to the list being walked.
  std::vector<ReqCache> cached = std::move(m_reqCacheMap);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  m_reqCacheMap.clear();
  for (const ReqCache& request : cached) {
    SendInternal(std::span<const std::uint8_t>(request.pbData), request.clientSerial, request.cmdId);
  }
}

// ---- received events ----

void NetHandler::OnTCPConnectCallBack() {
  GLog::Info("[NetHandler] Connect TCP Success!");
  m_isConnected = true;
  // Losses and waits from the previous link must not count against the new one.
  m_lostHeartBeatTimes = 0;
  m_sendMsgTimeMap.clear();
  // Scripts receive true when this connection follows an unwanted loss; the flag is therefore
  // cleared only after the call.
  OnConnect_Lua.Invoke(m_needReconnect);
  m_needReconnect = false;
  // Takes effect only if m_tokenSuccess is already set; otherwise SendHeartBeatMsg returns at
  // once.
  SendHeartBeatMsg(true);
}

void NetHandler::OnTCPDisConnectedCallBack() {
  GLog::Info("[NetHandler] DisConnect TCP Success!");
  m_isConnected = false;
  // Replies to requests on the old link are no longer expected, so their records would give false
  // pings and timeouts.
  m_messageSendTimeMap.clear();
  m_sendMsgTimeMap.clear();
  if (!m_userDisconnect) m_needReconnect = true;
  // False reports a dropped link; OnReconnect raises the same event with true when it gives up.
  OnDisconnect_Lua.Invoke(false);
}

// Checks and unpacks one frame, settles the heartbeat, ping and timeout records, then passes the
// body to the scripts. A frame rejected on the way changes none of these records.
void NetHandler::OnRecvData(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  if (_packgeHeadS2C.Deserialization(data) == 0) return;
  const std::int16_t cmdId = _packgeHeadS2C.cmdId;
  const std::int32_t length = _packgeHeadS2C.packetLen;
  // The client delivers whole frames; anything else is not a frame.
  if (length < 0 || static_cast<std::size_t>(length) > data.size() - HEADER_LENGTH) {
    GLog::Error(fmt::format("[NetHandler] 协议：{} frame of {} bytes states a body of {} bytes", cmdId,
                            data.size(), length));
    _packgeHeadS2C.Reset();
    return;
  }
  const std::span<const std::uint8_t> frameBody = data.subspan(HEADER_LENGTH, static_cast<std::size_t>(length));
  std::vector<std::uint8_t> body;
  if (!_packgeHeadS2C.CheckFlags(FLAG_COMPRESS)) {
    body.assign(frameBody.begin(), frameBody.end());
  } else {
    try {
      // The limit bounds the unpacked size; the default serves when the client has already been
      // dropped.
      body = LZ4Utils::Decompress(frameBody, m_Client ? m_Client->MaxBodyLength : kDefaultMaxBodyLength);
    } catch (const std::exception& e) {
      GLog::Error(fmt::format("[NetHandler] 协议：{} 解压失败 {}", cmdId, e.what()));
      _packgeHeadS2C.Reset();
      return;
    }
  }

  SetShowWaitingPanel_Lua.Invoke(false, false);
  m_lostHeartBeatTimes = 0;
  // Reset by received data and not by the connect callback, so a link that opens but delivers
  // nothing still moves toward the reconnect limit.
  if (m_reconnectTimes > 0) m_reconnectTimes = 0;

  ProtocolPingTracker::Instance()->OnProtocolReceived(PingKey(cmdId, _packgeHeadS2C.cSeq));
  // A frame whose command and serial match no recorded request yields no ping.
  const auto record = m_messageSendTimeMap.find(PingKey(cmdId, _packgeHeadS2C.cSeq));
  if (record != m_messageSendTimeMap.end()) {
    const std::int64_t ping = engine::WallClock::UnixMillis() - record->second;
    m_messageSendTimeMap.erase(record);
    PassPingOn(ping);
  }
  // Any frame answers everything pending.
  m_sendMsgTimeMap.clear();

  const std::int16_t code = _packgeHeadS2C.code;
  // The serial is handed over unsigned: a stored -1 reaches the scripts as 65535.
  const auto serial = static_cast<std::uint16_t>(_packgeHeadS2C.cSeq);
  // The values needed below were copied out first, so the shared header is already clean if a
  // script handler throws.
  _packgeHeadS2C.Reset();
  if (cmdId == HEART_BEAT_CMDID) {
    GLog::Info("[NetHandler] Get HeartBeat Success!");
  } else {
    OnReceiveProto_Lua.Invoke(code, serial, cmdId, body);
  }
}

void NetHandler::PassPingOn(std::int64_t ping) {
  // A wall clock set back makes a negative round trip; it is no measurement.
  if (ping < 0) {
    engine::Debug::LogWarning(fmt::format("[NetHandler] Invalid ping value: {}ms, ignored", ping));
    return;
  }
  m_gamePing = ping;
  if (NetAnalyzer* analyzer = NetAnalyzer::Instance()) {
    // The analyzer takes an int, so longer times are capped at its maximum instead of wrapping.
    analyzer->ReceiveMessagePing(
        static_cast<int>(std::min<std::int64_t>(ping, std::numeric_limits<int>::max())));
  } else if (!m_AnalyzerMissingReported) {
    // Once per handler: every reply would repeat it.
    m_AnalyzerMissingReported = true;
    engine::Debug::LogWarning("[NetHandler] NetAnalyzer.Instance is null, ping value will be lost");
  }
}

// ---- keeping the connection alive ----

void NetHandler::SendHeartBeatMsg(bool force) {
  // Sends a heartbeat when one is due, or at once when forced. The lost count rises with each send
  // and returns to zero on a received frame, so above zero it means earlier heartbeats are
  // unanswered.
  if (!m_isConnected || !m_tokenSuccess) return;
  const double now = UnscaledNow();
  if (!force) {
    // While nothing is outstanding the regular interval applies; after an unanswered heartbeat the
    // timeout sets the pace.
    const double period = m_lostHeartBeatTimes == 0 ? HEART_BEAT_INTERVAL : HEART_BEAT_TIMEOUT;
    if (now - m_heartBeatSendTime < period) return;
  }
  m_heartBeatSendTime = now;
  if (m_lostHeartBeatTimes >= 1) {
    GLog::InfoFormat("[NetHandler] HeartBeat lost times = {0}!", m_lostHeartBeatTimes);
    SetShowWaitingPanel_Lua.Invoke(true, true);
    if (m_lostHeartBeatTimes >= MAX_LOST_HEART_BEAT_TIMES) {
      SetShowWaitingPanel_Lua.Invoke(true, false);
      // Passing false marks the close as unwanted, so the disconnect callback asks for a
      // reconnect.
      DisConnect(false);
      m_lostHeartBeatTimes = 0;
      return;
    }
  }
  GLog::Info("[NetHandler] Send HeartBeat!");
  SendInternal(std::span<const std::uint8_t>(), 0, HEART_BEAT_CMDID);
  ++m_lostHeartBeatTimes;
  // The heartbeat now tests the link on behalf of the pending commands, so their own timers are
  // dropped.
  m_sendMsgTimeMap.clear();
}

// One late command is enough to doubt the link: it shows the waiting panel and forces a heartbeat,
// whose loss count then decides whether to disconnect.
void NetHandler::CheckMsgTimeout() {
  if (!m_isConnected || m_sendMsgTimeMap.empty()) return;
  const double now = UnscaledNow();
  for (const auto& [cmdId, sentAt] : m_sendMsgTimeMap) {
    if (now - sentAt > SEND_MSG_TIMEOUT) {
      const std::int16_t late = cmdId;  // the forced heartbeat below may empty the map
      SetShowWaitingPanel_Lua.Invoke(true, true);
      GLog::InfoFormat("[NetHandler] CheckMsgTimeout Msg timeout! cmdId = {0}", late);
      SendHeartBeatMsg(true);
      // Leaving the loop here is required, because the heartbeat may have cleared the container
      // being walked.
      return;
    }
  }
}

// Makes at most one attempt per RECONNECT_TIMEOUT, and only with a stored address and a pending
// reconnect.
void NetHandler::OnReconnect() {
  if (m_ipStr.empty() || m_port == 0 || !m_needReconnect || m_isConnected) return;
  if (m_Client && m_Client->Connected()) {
    m_isConnected = true;
    return;
  }
  const double now = UnscaledNow();
  if (now - m_lastReconnectTime < RECONNECT_TIMEOUT) return;
  m_lastReconnectTime = now;
  // An attempt still open after the waiting time is abandoned, because Connect would otherwise
  // return without starting a new one.
  if (IsConnecting()) DisConnect(false);
  if (m_reconnectTimes > 0) SetShowWaitingPanel_Lua.Invoke(true, false);
  // The count rises after each attempt and is tested with a greater-than: a limit of 3 would allow
  // attempts at counts 0, 1, 2 and 3, then give up at 4.
  if (m_reconnectTimes > MAX_RECONNECT_TIMES) {
    SetShowWaitingPanel_Lua.Invoke(false, false);
    // Giving up also discards the cached requests, so they are not sent on a later connection.
    m_reqCacheMap.clear();
    m_needReconnect = false;
    OnDisconnect_Lua.Invoke(true);
    return;
  }
  Connect(m_ipStr, m_port);
  GLog::InfoFormat("[NetHandler] Reconnect! times = {0}", m_reconnectTimes);
  ++m_reconnectTimes;
}

// Removes send records whose reply never came, which would otherwise pile up. The interval runs on
// engine time, while ages use the wall clock that stamped the records.
void NetHandler::CleanupExpiredSendRecords() {
  const double now = RealtimeNow();
  if (now - m_lastCleanupTime < CLEANUP_INTERVAL) return;
  m_lastCleanupTime = now;
  if (m_messageSendTimeMap.empty()) return;
  const std::int64_t nowMs = engine::WallClock::UnixMillis();
  for (const auto& [key, sentAt] : m_messageSendTimeMap) {
    // Keys are gathered first and erased afterwards, since erasing inside this loop would
    // invalidate its iterator.
    if (nowMs - sentAt > MESSAGE_TIMEOUT_MS) m_expiredKeysCache.push_back(key);
  }
  for (std::int64_t key : m_expiredKeysCache) m_messageSendTimeMap.erase(key);
  m_expiredKeysCache.clear();
}

}  // namespace vg::net
