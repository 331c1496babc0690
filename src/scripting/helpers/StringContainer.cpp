/*
 * Finds the string table among the current runtime's extensions.
 */
#include "scripting/helpers/StringContainer.h"

namespace vg::scripting {

StringContainer& StringContainer::instance() { return engine::Runtime::Current().Extension<StringContainer>(); }

}  // namespace vg::scripting
