// The optional-patch list ("/pkgs" reply) arrives from the network and "pkg_group.txt" from
// storage: no text may crash their readers, every name they let through must be one path
// component, and a group file read back must serialise to text that reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "startup/patch/MultiPatchManagerAdapter.h"
#include "startup/patch/PatchNames.h"
#include "startup/procedures/PkgGroupFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    vg::startup::KR::RemotePatchInfo reply = vg::startup::KR::RemotePatchInfo::Parse(text);
    (void)vg::startup::KR::MultiPatchManagerAdapter::StripUrlDomains(text);
    (void)vg::startup::KR::MultiPatchManagerAdapter::EncodeUrlQueryValue(reply.msg);
  } catch (const vg::startup::VersionReplyError&) {
  }

  std::string error;
  if (auto file = vg::startup::PkgGroupFile::Parse(text, error)) {
    for (const auto& [group, files] : file->groups) {
      if (!vg::startup::IsSafePathComponent(group)) std::abort();
      for (const std::string& name : files) {
        if (!vg::startup::IsSafePathComponent(name)) std::abort();
      }
    }
    const std::string again = file->Serialize();
    auto reread = vg::startup::PkgGroupFile::Parse(again, error);
    if (!reread || reread->Serialize() != again) std::abort();
  }
  return 0;
}
