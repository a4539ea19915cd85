/*
 * Creates all kMaxElements records at construction, so elements can be indexed immediately.
 */
#include "soil/SoilContext.hpp"

namespace tavo {

SoilContext::SoilContext() : elements(kMaxElements) {}

} // namespace tavo
