#pragma once
// A disc for the browse tests, opened, with a browse list on an in-memory
// list control, in a run context of the test's own (so its description-line
// cache, options and memory budget are the test's).
#include <string>
#include <vector>

#include "browse/browse_list.hpp"
#include "browse/browse_window_state.hpp"
#include "browse/memory_list_control.hpp"
#include "catalog/catalog_store.hpp"
#include "common/dos_datetime.hpp"
#include "platform/host_resources.hpp"
#include "settings/settings.hpp"
#include "support/disc_fixture.hpp"

namespace quarnex::test {

inline std::int32_t DosDate(int year, int month, int day) {
  return PackDosDateTime(DosDateTime{year, month, day, 12, 0, 0});
}

// count words of the form "WORDnn" separated by blanks, each 6 characters wide.
inline std::string Words(int count, const std::string& word = "WORD") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (!text.empty()) text += ' ';
    const std::string n = std::to_string(i % 100);
    text += word + std::string(2 - n.size(), '0') + n;
  }
  return text;
}

class BrowseFixture : public DiscFixture {
 protected:
  BrowseFixture() { run.Settings.BrowseColumns = kColumnSize | kColumnDate; }

  void Open(const DiscDescription& description) {
    WriteTestDisc(description);
    store.OpenCatalog('D');
    ASSERT_TRUE(store.IsCatalogOpen());
    // Opening shows a standby of its own; the tests look at what follows.
    ui.progress.clear();
    ui.messages.clear();
  }

  const std::vector<std::string>& Lines() const { return control.Lines(); }

  // The record number of each file of the listing, once per file.
  std::vector<std::uint16_t> ListedFiles() const {
    std::vector<std::uint16_t> files;
    for (int i = 1; i <= list.LineCount(); ++i) {
      if (list.IsFileLine(i)) files.push_back(list.RecNo(i));
    }
    return files;
  }

  MemoryListControl control{80};
  DescLineCache& cache = run.DescLines;
  BrowseList list{run, ui, control};
  BrowseWindowState window;
};

}  // namespace quarnex::test
