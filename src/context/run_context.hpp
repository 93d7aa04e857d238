#pragma once
// What one run of a program keeps: the DOS machine (drive map and current
// directories, memory budget, free-space query, clock, fatal-I/O handler),
// the settings record, the description lines shared by every browse window
// and the catalog. Each program's start creates one and hands it by reference
// to what needs it; tests build their own. A disc opened beside others gets
// a context of its own (its DOS machine, catalog and description lines) over
// the program's one settings record.
#include <memory>

#include "catalog/catalog_store.hpp"
#include "catalog/desc_line_cache.hpp"
#include "common/ui_seam.hpp"
#include "platform/dos_machine.hpp"
#include "settings/settings.hpp"

namespace quarnex {

class RunContext : public DosMachine {
 public:
  // The catalog talks to the person through ui (its messages and the
  // StandBy display of opening it).
  explicit RunContext(UiSeam& ui, int requestedCacheSlots = 768);
  // A context whose settings are another's record (the program's options
  // hold for every disc open at once).
  RunContext(UiSeam& ui, quarnex::Settings& shared, int requestedCacheSlots = 768);
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

 private:
  std::unique_ptr<quarnex::Settings> ownSettings_;  // before Settings: it may refer to it

 public:
  quarnex::Settings& Settings;
  DescLineCache DescLines;
  CatalogStore Catalog;
};

}  // namespace quarnex
