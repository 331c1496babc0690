# Shared helpers for the project's targets.

set(VG_WARNINGS -Wall -Wextra -Wno-unused-parameter)

if(VG_SANITIZE)
  set(VG_SANITIZE_FLAGS -fsanitize=${VG_SANITIZE} -fno-omit-frame-pointer)
  if(VG_SANITIZE MATCHES "undefined")
    list(APPEND VG_SANITIZE_FLAGS -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${VG_SANITIZE_FLAGS})
  add_link_options(${VG_SANITIZE_FLAGS})
endif()

if(VG_BUILD_FUZZ)
  # Coverage for the libraries the fuzz targets drive.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# With VG_PRECOMPILED_HEADERS each library compiles the standard headers and fmt once for all
# its sources (the demo build turns it on; the checked builds keep every include explicit).
set(VG_PRECOMPILED_HEADER_LIST
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <filesystem> <functional>
  <map> <memory> <mutex> <optional> <span> <stdexcept> <string> <string_view> <unordered_map>
  <utility> <vector> <fmt/format.h>)

# vg_area_library(<area> [DEPS <targets>...])
# One static library per area, built from every source below src/<area>/.
# Headers sit next to their sources and are included as "<area>/<path>.h".
function(vg_area_library area)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${area}/*.cpp)
  if(NOT sources)
    # An area with headers only (or none yet) still takes part in the layering.
    add_library(vg_${area} INTERFACE)
    target_include_directories(vg_${area} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(vg_${area} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(vg_${area} STATIC ${sources})
  target_include_directories(vg_${area} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(vg_${area} PRIVATE ${VG_WARNINGS})
  target_link_libraries(vg_${area} PUBLIC ${ARG_DEPS})
  if(VG_PRECOMPILED_HEADERS)
    target_precompile_headers(vg_${area} PRIVATE ${VG_PRECOMPILED_HEADER_LIST})
  endif()
endfunction()
