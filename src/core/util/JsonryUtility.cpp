#include "core/util/JsonryUtility.h"

namespace vg::core::jsonry_detail {

bool& DictionaryAsArray() {
  thread_local bool value = true;
  return value;
}

}  // namespace vg::core::jsonry_detail
