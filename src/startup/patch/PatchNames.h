#pragma once
// Names that come from outside (the version reply, the optional-patch list, "pkg_group.txt") and
// are used as folder and file names below the data folders.

#include <string>
#include <string_view>

namespace vg::startup {

// One path component: not empty, not "." or "..", no separator (slash, back-slash), no NUL or
// other control character, not longer than 255 bytes. Such a name joined below a folder stays in
// that folder.
bool IsSafePathComponent(std::string_view name);

// The name cut to a loggable length, for error lines about refused names.
std::string LoggableName(std::string_view name);

}  // namespace vg::startup
