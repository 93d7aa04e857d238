#include "context/run_context.hpp"

namespace quarnex {

RunContext::RunContext(UiSeam& ui, int requestedCacheSlots) : Catalog(ui, *this, requestedCacheSlots) {}

}  // namespace quarnex
