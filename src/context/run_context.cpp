/*
 * Builds a run's context over its own settings record or a borrowed one; the catalog comes last
 * because it is handed the context itself.
 */
#include "context/run_context.hpp"

namespace quarnex {

RunContext::RunContext(UiSeam& ui, int requestedCacheSlots)
    : ownSettings_(std::make_unique<quarnex::Settings>()),
      Settings(*ownSettings_),
      Catalog(ui, *this, requestedCacheSlots) {}

// The shared record must outlive this context; ownSettings_ stays null.
RunContext::RunContext(UiSeam& ui, quarnex::Settings& shared, int requestedCacheSlots)
    : Settings(shared), Catalog(ui, *this, requestedCacheSlots) {}

}  // namespace quarnex
