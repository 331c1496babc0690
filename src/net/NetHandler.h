#pragma once
// The one connection to the game server that the scripts drive. It builds outgoing frames,
// unpacks incoming ones and hands each to the scripts, and keeps the connection alive on its own:
// a heartbeat, a reply watchdog that raises the waiting panel, and reconnection with a give-up
// limit. It never interprets a body.
//
//   NetHandler& net = NetHandler::Instance();   // the current runtime's; Initialize: frame phase, client
//   net.OnReceiveProto_Lua.Add(onReply);
//   net.Connect(host, port);
//   net.SetTokenSuccess(true);                  // once the login is accepted
//   net.Request(body, serial, command);
//
// Main thread only: the frame phase, the scripts' calls and every event handler. Heartbeat,
// watchdog and reconnect timers run on the engine's unscaled time, the clean-up timer on real
// time since start-up, pings on the wall clock (all from the current engine Clock).
//
// Each engine runtime has its own handler (kept by the NetHandlerHost runtime extension), made
// on first use and cleared when the runtime quits or ends; a second runtime, or one made after
// the first has ended, starts with a fresh handler and no subscribers. Without a runtime (tools)
// one handler serves the process, cleared by the process reset.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/base/WeakOwner.h"
#include "net/frame/PackgeHead_C2S.h"
#include "net/frame/PackgeHead_S2C.h"
#include "net/tcp/Client.h"

namespace vg::net {

struct ReqCache {
  std::vector<std::uint8_t> pbData;
  std::int16_t clientSerial = 0;
  std::int16_t cmdId = 0;
};

class NetHandler {
 public:
  // A request body: nullopt is "no data" (refused); an empty span is an empty body.
  using Body = std::optional<std::span<const std::uint8_t>>;

  static constexpr std::int32_t MAX_MESSAGE_SIZE = 102400;
  static constexpr std::int16_t HEART_BEAT_CMDID = 1103;
  static constexpr std::int64_t MESSAGE_TIMEOUT_MS = 30000;
  static constexpr float CLEANUP_INTERVAL = 60.0f;
  static constexpr std::int32_t MESSAGE_SEND_TIME_MAP_CAPACITY = 500;
  static constexpr int HEADER_LENGTH = 11;

  std::int32_t COMPRESS_MIN_SIZE = 256;
  bool ENABLE_COMPRESS = true;
  std::uint8_t FLAG_COMPRESS = 2;
  std::int32_t MAX_RECONNECT_TIMES = 3;
  float RECONNECT_TIMEOUT = 6.0f;
  float SEND_MSG_TIMEOUT = 3.0f;
  float HEART_BEAT_INTERVAL = 30.0f;
  float HEART_BEAT_TIMEOUT = 5.0f;
  std::int32_t MAX_LOST_HEART_BEAT_TIMES = 3;

  // The scripts' events; all raised on the main thread.
  engine::Event<bool> OnConnect_Lua;     // true when made by automatic reconnection
  engine::Event<bool> OnDisconnect_Lua;  // false on every loss, true once on give-up
  // (code, serial, command id, uncompressed body); the body is valid during the call.
  engine::Event<std::int16_t, std::uint16_t, std::int16_t, const std::vector<std::uint8_t>&>
      OnReceiveProto_Lua;
  engine::Event<bool, bool> SetShowWaitingPanel_Lua;  // (show, late)

  NetHandler();
  virtual ~NetHandler();
  NetHandler(const NetHandler&) = delete;
  NetHandler& operator=(const NetHandler&) = delete;

  // The current runtime's handler, made and initialized on first use (stored before Initialize
  // runs, so Instance() inside it returns the same object).
  static NetHandler& Instance();
  // The current runtime has a handler.
  static bool initialized();
  // Clears and forgets the current runtime's handler; the next Instance() makes a new one.
  static void UnInitialize();
  // Clears and destroys a handler taken out of its slot. One ended by a handler of an event it is
  // delivering (inside its Update) lives until that Update has returned.
  static void Dispose(std::unique_ptr<NetHandler> handler);

  void Initialize();
  void Clear();

  void Connect(const std::string& ipStr, int port);
  void DisConnect(bool userDisconnect);
  bool IsConnected() const;
  bool IsConnecting() const;

  void Request(Body pbData, std::int16_t clientSerial, std::int16_t cmdId);
  void SendInternal(Body pbData, std::int16_t clientSerial, std::int16_t cmdId);
  // Raw bytes as one message, no header added.
  void SendData(std::span<const std::uint8_t> data);
  // Holds a request back until connected with the token set; the first one per command wins.
  void InsertReqCache(std::span<const std::uint8_t> pbData, std::int16_t clientSerial,
                      std::int16_t cmdId);

  void SetTokenSuccess(bool flag) { m_tokenSuccess = flag; }
  // 1..10 received events per frame; anything else is refused with an error.
  void SetFramePacketProcessCount(int count);
  std::int64_t GetGamePing() const { return m_gamePing; }
  // The shared protocol tracker's reading: the oldest unanswered request's age in ms, or the
  // last measured round trip when none is pending.
  float GetRealtimePing() const;

  // The frame phase (appended by Initialize) runs this once per frame.
  void Update();
  // Appends the frame phase to the current runtime's loop; once per runtime.
  void Add2PlayerLoop();

  // The TCP client, none after Clear. For tools and tests.
  Client* GetClient() { return m_Client.get(); }

  static std::int64_t PingKey(std::int16_t cmdId, std::int16_t serial);

 private:
  // Tests set the measured round trip through this seam (they define it).
  friend struct NetHandlerTestAccess;
  void ResetState();
  // Ends a tick: the client dropped during it goes, and so does this handler when it was disposed
  // of during it (true: the caller must not touch it again).
  bool EndTick();
  void OnTCPConnectCallBack();
  void OnTCPDisConnectedCallBack();
  void OnRecvData(std::span<const std::uint8_t> data);
  void PassPingOn(std::int64_t ping);
  void SendHeartBeatMsg(bool force);
  void CheckMsgTimeout();
  void OnReconnect();
  void CleanupExpiredSendRecords();
  void SendCachedRequests();
  bool IsWatched(std::int16_t cmdId) const;

  std::string m_ipStr;
  std::int32_t m_port = 0;
  PackgeHead_C2S _packgeHeadC2S;
  PackgeHead_S2C _packgeHeadS2C;
  std::vector<std::uint8_t> _packetOneSendData;
  std::vector<std::uint8_t> _packedBody;  // compressed bodies, reused from frame to frame
  bool m_isConnected = false;
  bool m_needReconnect = false;
  bool m_userDisconnect = false;
  bool m_tokenSuccess = false;
  std::int32_t m_reconnectTimes = 0;
  double m_lastReconnectTime = 0.0;
  std::vector<ReqCache> m_reqCacheMap;                             // in insertion order
  std::vector<std::pair<std::int16_t, double>> m_sendMsgTimeMap;   // in insertion order
  double m_heartBeatSendTime = 0.0;
  std::int32_t m_lostHeartBeatTimes = 0;
  std::int64_t m_gamePing = 0;
  std::unordered_map<std::int64_t, std::int64_t> m_messageSendTimeMap;
  double m_lastCleanupTime = 0.0;
  std::vector<std::int64_t> m_expiredKeysCache;
  std::int32_t m_PacketNumOneFrame = 1;
  std::unique_ptr<Client> m_Client;
  // A client dropped by a handler while it was ticking lives until its Tick has returned.
  std::unique_ptr<Client> m_DroppedClient;
  bool m_Ticking = false;
  // This handler itself, once disposed of while ticking: Update destroys it when the tick is over.
  std::unique_ptr<NetHandler> m_DisposedSelf;
  bool m_AnalyzerMissingReported = false;  // the missing analyzer is reported once
  engine::WeakOwner m_WeakOwner;  // last: expires first
};

}  // namespace vg::net
