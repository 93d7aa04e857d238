#pragma once
// The file names of every disc on the shelf in memory, for find as you
// type: a plain word is looked for anywhere in a name, a text with * or ?
// is a DOS wildcard. Each name takes one fixed slot, so that a hit's place
// in the buffer gives its record at once and a word is found by one fast
// substring search over a whole disc's names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_store.hpp"

namespace quarnex {

struct ShelfNameHit {
  std::size_t Disc = 0;      // the caller's number of the disc (its place on the shelf)
  std::uint16_t RecNo = 0;   // its FileRecord
  std::string Name;          // NAME.EXT
};

class ShelfNameIndex {
 public:
  // Every listable file of the disc's file table, read in blocks; a read
  // error goes to the catalog's fatal-I/O handler, as a scan's does.
  void AddDisc(std::size_t disc, CatalogStore& store);
  void RemoveDisc(std::size_t disc);
  // Takes the discs of another index in (a disc of the same number is replaced).
  void Merge(ShelfNameIndex&& other);

  // The first `limit` hits in shelf order, then file order; *total (when
  // given) gets the number of all hits, else the search stops at `limit`.
  std::vector<ShelfNameHit> Find(std::string_view typed, std::size_t limit, std::size_t* total = nullptr) const;

  std::size_t NameCount() const;

 private:
  static constexpr std::size_t kSlot = 13;  // 12 characters and a separator
  struct DiscNames {
    std::size_t disc = 0;
    std::string buffer;                // kSlot bytes a name, padded with '\n'
    std::vector<std::uint16_t> recNos;  // the record of each slot
    // Which pairs of characters occur in some name: a word with a pair
    // that no name holds skips the disc without a search.
    std::vector<bool> pairs = std::vector<bool>(65536);
  };
  std::vector<DiscNames> discs_;
};

}  // namespace quarnex
