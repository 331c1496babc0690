// Script-facing members of the patch transfers: the progress record of a patch download,
//
//   local total = DownloadProgressInfo(0, 0, 0) + DownloadProgressInfo(512, 1024, 64)
//   total.DownloadedBytes = total.DownloadedBytes + 1
//
// a value the scripts construct, read and write field by field and add with + (each record a
// new value; + adds every field, the speed included).

#include "startup/patch/patch_lua.h"

#include <memory>

#include "scripting/binding/Lua.h"
#include "startup/patch/PatchDownloader.h"

namespace vg::startup {

namespace {

using ProgressHandle = std::shared_ptr<DownloadProgressInfo>;

ProgressHandle NewProgress(scripting::Opt<std::int64_t> downloaded, scripting::Opt<std::int64_t> total,
                           scripting::Opt<float> speed) {
  return std::make_shared<DownloadProgressInfo>(downloaded.get(), total.get(), speed.get());
}

ProgressHandle AddProgress(const ProgressHandle& a, const ProgressHandle& b) {
  if (!a || !b) throw scripting::LuaArgumentError("DownloadProgressInfo + needs two DownloadProgressInfo values");
  return std::make_shared<DownloadProgressInfo>(*a + *b);
}

}  // namespace

void BindPatchTypes() {
  scripting::BindSharedHandle<DownloadProgressInfo>("DownloadProgressInfo")
      .Constructor<&NewProgress>()
      .Field<&DownloadProgressInfo::DownloadedBytes>("DownloadedBytes")
      .Field<&DownloadProgressInfo::TotalBytes>("TotalBytes")
      .Field<&DownloadProgressInfo::Speed>("Speed")
      .Operator<&AddProgress>("__add");
}

}  // namespace vg::startup
