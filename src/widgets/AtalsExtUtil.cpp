/*
 * Checks an address completely before writing, so a rejected one leaves both outputs as they were.
 */
#include "widgets/AtalsExtUtil.h"

#include <cstddef>

#include "engine/log/Logger.h"

namespace vg::widgets {

void AtalsExtUtil::GetAddress(std::string_view address, std::string& mainAddress, std::string& subAddress) {
  if (address.empty()) return;
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) {
    // subAddress is not touched here and keeps whatever the caller put in it.
    mainAddress.assign(address);
    return;
  }
  if (address.find(':', colon + 1) != std::string_view::npos) {
    engine::Debug::LogError("输入格式错误，格式：图集名寻址路径:子图名 or 寻址路径, " + std::string(address));
    return;
  }
  // "ui/icons:star" gives "ui/icons" and "star"; ":star" and "ui/icons:" are rejected.
  const std::string_view main = address.substr(0, colon);
  const std::string_view sub = address.substr(colon + 1);
  if (main.empty() || sub.empty()) {
    engine::Debug::LogError(" 输入寻址路径或子图名字输入为空 " + std::string(address));
    return;
  }
  mainAddress.assign(main);
  subAddress.assign(sub);
}

}  // namespace vg::widgets
