/*
 * Counts each warm-up on the collection and logs it in a history held by the current runtime, so
 * collections share one list per runtime.
 */
#include "engine/render/ShaderVariantCollection.h"

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"

namespace vg::engine {

namespace {
struct WarmUpState final : RuntimeExtension {
  explicit WarmUpState(Runtime&) {}
  std::vector<ShaderVariantCollection::WarmUpRecord> history;
};
}  // namespace

void ShaderVariantCollection::WarmUp() {
  ++m_WarmUpCount;
  Runtime& runtime = Runtime::Current();
  auto& history = runtime.Extension<WarmUpState>().history;
  // Makes room before adding, so the list never exceeds kMaxHistory; erasing shifts the remaining
  // records.
  if (history.size() >= kMaxHistory) history.erase(history.begin());
  history.push_back({GetName(), Time::frameCount()});
}

const std::vector<ShaderVariantCollection::WarmUpRecord>& ShaderVariantCollection::WarmUpHistory() {
  return Runtime::Current().Extension<WarmUpState>().history;
}

}  // namespace vg::engine
