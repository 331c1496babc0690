// Script-facing members of the game-server connection: LZ4Utils on byte strings and NetHandler's
// operations, time-outs and events (reached through its singleton, created on first use).
#include "net/NetHandler.h"
#include "net/frame/LZ4Utils.h"
#include "scripting/binding/Lua.h"
#include "scripting/wrap/Wraps.h"

namespace vg::scripting {

namespace {
using net::NetHandler;

// A byte string goes in and a new one comes back. The wrapper gives the binding a plain function
// whose address can be a template argument.
ByteArray Compress(const ByteArray& bytes) { return net::LZ4Utils::Compress(bytes); }
ByteArray Decompress(const ByteArray& bytes) { return net::LZ4Utils::Decompress(bytes); }
// Shares the script name Decompress with the function above: the extra number selects this form
// and is handed on as the limit for the raw length.
ByteArray DecompressBounded(const ByteArray& bytes, std::int32_t maxRawLength) {
  return net::LZ4Utils::Decompress(bytes, maxRawLength);
}

// Looked up afresh by the wrappers below, with no reference kept here. As the first use creates
// the handler, even a query such as IsConnected or a read of RECONNECT_TIMEOUT can bring it into
// being.
NetHandler& Net() { return NetHandler::Instance(); }
void Connect(const std::string& host, int port) { Net().Connect(host, port); }
void DisConnect(bool userDisconnect) { Net().DisConnect(userDisconnect); }
bool IsConnected() { return Net().IsConnected(); }
bool IsConnecting() { return Net().IsConnecting(); }
// nil is "no data" (refused by the handler); a string is the body.
void Request(const std::optional<ByteArray>& body, std::int16_t clientSerial, std::int16_t cmdId) {
  NetHandler::Body data;
  // Assigned only for a string, so "" arrives as a body of zero length while nil leaves data
  // unset. The span owns nothing: it points into body's bytes and must not be used after this call
  // returns.
  if (body) data = std::span<const std::uint8_t>(*body);
  Net().Request(data, clientSerial, cmdId);
}
// Treats nil and "" as Request does, but ends in the handler's SendInternal.
void SendInternal(const std::optional<ByteArray>& body, std::int16_t clientSerial, std::int16_t cmdId) {
  NetHandler::Body data;
  if (body) data = std::span<const std::uint8_t>(*body);
  Net().SendInternal(data, clientSerial, cmdId);
}
void SendData(const ByteArray& data) { Net().SendData(data); }
void SetTokenSuccess(bool flag) { Net().SetTokenSuccess(flag); }
std::int64_t GetGamePing() { return Net().GetGamePing(); }
float GetRealtimePing() { return Net().GetRealtimePing(); }
void Initialize() { Net().Initialize(); }
void Clear() { Net().Clear(); }

// The time-outs the scripts may change, as properties of the class table.
template <float NetHandler::*Member>
float Timeout() { return Net().*Member; }
// The member pointer is a template argument, so each time-out gets its own plain getter and setter
// without a hand-written pair. The value is written straight to the field; no handler method runs.
template <float NetHandler::*Member>
void SetTimeout(float seconds) { Net().*Member = seconds; }
void SetFramePacketProcessCount(int count) { Net().SetFramePacketProcessCount(count); }

// The four event accessors return references, so a script subscribes to the handler's own event.
// Returned by value, a listener would land on a copy that is never raised.
auto& OnConnect() { return Net().OnConnect_Lua; }
auto& OnDisconnect() { return Net().OnDisconnect_Lua; }
auto& OnReceiveProto() { return Net().OnReceiveProto_Lua; }
auto& SetShowWaitingPanel() { return Net().SetShowWaitingPanel_Lua; }
}  // namespace

void BindNetTypes() {
  BindClass<net::LZ4Utils>("LZ4Utils")
      .Static<&Compress>("Compress")
      .Static<&Decompress, &DecompressBounded>("Decompress");
  // UnInitialize and initialized are bound from the class itself, not through Net(), so these two
  // bindings do not create the handler on their own.
  BindClass<NetHandler>("NetHandler")
      .Static<&Connect>("Connect")
      .Static<&DisConnect>("DisConnect")
      .Static<&IsConnected>("IsConnected")
      .Static<&IsConnecting>("IsConnecting")
      .Static<&Request>("Request")
      .Static<&SendInternal>("SendInternal")
      .Static<&SendData>("SendData")
      .Static<&GetGamePing>("GetGamePing")
      .Static<&GetRealtimePing>("GetRealtimePing")
      .Static<&Initialize>("Initialize")
      .Static<&Clear>("Clear")
      .Static<&NetHandler::UnInitialize>("UnInitialize")
      .StaticProperty<&NetHandler::initialized>("initialized")
      .StaticProperty<&Timeout<&NetHandler::RECONNECT_TIMEOUT>, &SetTimeout<&NetHandler::RECONNECT_TIMEOUT>>("RECONNECT_TIMEOUT")
      .StaticProperty<&Timeout<&NetHandler::SEND_MSG_TIMEOUT>, &SetTimeout<&NetHandler::SEND_MSG_TIMEOUT>>("SEND_MSG_TIMEOUT")
      .StaticProperty<&Timeout<&NetHandler::HEART_BEAT_INTERVAL>, &SetTimeout<&NetHandler::HEART_BEAT_INTERVAL>>("HEART_BEAT_INTERVAL")
      .StaticProperty<&Timeout<&NetHandler::HEART_BEAT_TIMEOUT>, &SetTimeout<&NetHandler::HEART_BEAT_TIMEOUT>>("HEART_BEAT_TIMEOUT")
      .Static<&SetTokenSuccess>("SetTokenSuccess")
      .Static<&SetFramePacketProcessCount>("SetFramePacketProcessCount")
      .StaticEvent<&OnConnect>("OnConnect_Lua")
      .StaticEvent<&OnDisconnect>("OnDisconnect_Lua")
      .StaticEvent<&OnReceiveProto>("OnReceiveProto_Lua")
      .StaticEvent<&SetShowWaitingPanel>("SetShowWaitingPanel_Lua");
}

}  // namespace vg::scripting
