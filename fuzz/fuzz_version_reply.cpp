// The version reply arrives from the network and the version and start-up text files from
// storage: no text may crash their readers, and the bundle keys of a reply must never show in
// what the start-up logs of it. Input: any text, read as it is and as the context of a reply
// whose key is a marker.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "startup/login/SimpleLocalizeUtil.h"
#include "startup/version/VersionRecords.h"

namespace {

constexpr std::string_view kMarker = "ZQ_SECRET_MARKER_91";

// Reads a reply; true when the error text (if any) holds the marker.
bool ReadReply(std::string_view text) {
  try {
    const vg::startup::VersionRequestInfo reply = vg::startup::VersionRequestInfo::Parse(text);
    (void)reply.data.ToString();
    (void)vg::startup::VersionInfo::HotfixSizeMiB(reply.data.zips);
    (void)vg::startup::VersionContextKeys::Parse(reply.data.context);
  } catch (const vg::startup::VersionReplyError& error) {
    return std::string_view(error.what()).find(kMarker) != std::string_view::npos;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)ReadReply(text);
  (void)vg::startup::VersionRequestInfo::WithoutContext(text);

  // The same text as the context of an otherwise valid reply.
  nlohmann::json planted = {{"code", 1}, {"data", {{"context", std::string("MasterKey:") + std::string(kMarker) + "||||" +
                                                                   std::string(text.substr(0, 256))}}}};
  const std::string body = planted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (vg::startup::VersionRequestInfo::WithoutContext(body).find(kMarker) != std::string::npos) std::abort();
  if (ReadReply(body)) std::abort();

  try {
    (void)vg::startup::ResVersionInfo::DeserializeValid(text);
  } catch (const std::exception&) {
  }
  (void)vg::startup::SimpleLocalizeUtil::ParseFile(text);
  return 0;
}
