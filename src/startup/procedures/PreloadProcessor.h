#pragma once
// Loads, for each preload tag, every text asset of that tag into a name-to-bytes map and hands
// the map to a callback: the worker of the script preload procedure.
//
//   co_await PreloadProcessor::Instance().ProcessPreloadAsync({"lua", "protos"}, onTag, onError);
//   // onTag("lua", null) at once: scripts are served on demand by the preload store
//   // onTag("protos", map) after one bundle-wide load of the first "protos" asset's bundle
//
// Every tag gets exactly one callback; a tag that fails (no tagged asset, a failed load) is
// logged, reported to onError and answered with a null map. Starting registers the preload store
// as the script loader, so `require` is served even when no tag delivers entries. Main thread.

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

namespace vg::startup::KR {

class PreloadProcessor {
 public:
  using ObjectMap = std::map<std::string, std::string, std::less<>>;
  static constexpr const char* LuaTag = "lua";

  static PreloadProcessor& Instance();

  engine::Routine ProcessPreloadAsync(std::vector<std::string> tags,
                                      std::function<void(const std::string& tag, ObjectMap* objs)> callback,
                                      std::function<void(const std::string& tag, std::exception_ptr error)> onError);
  // The tag's map, created when missing.
  ObjectMap& GetObjectMap(const std::string& tag);
  // Clears and removes the tag's map; false when there was none.
  bool Release(const std::string& tag);

 private:
  engine::Routine LoadTag(std::string tag, ObjectMap& objMap,
                          std::function<void(const std::string&, ObjectMap*)> callback,
                          std::function<void(const std::string&, std::exception_ptr)> onError);

  std::map<std::string, ObjectMap, std::less<>> m_preloadObjs;
};

}  // namespace vg::startup::KR
