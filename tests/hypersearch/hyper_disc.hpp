#pragma once
// Discs for the HyperSearch tests: one directory, one file, and a word table
// made only of the words a test names, with the postings it gives; and the
// reference lists the tests expect.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog_store.hpp"
#include "common/bytes.hpp"
#include "hypersearch/hyper_query.hpp"
#include "support/disc_fixture.hpp"
#include "support/status_assert.hpp"

namespace quarnex::test {

// Reference lists as the engine hands them on.
using List = std::vector<std::int32_t>;

// The numbers a list slot holds.
inline List Numbers(const ListSlot& slot) { return List(slot.List.begin(), slot.List.end()); }

// count references from first, step apart.
inline List Range(std::int32_t first, std::int32_t count, std::int32_t step = 1) {
  List out;
  for (std::int32_t i = 0; i < count; ++i) out.push_back(first + i * step);
  return out;
}

inline DiscDescription WordDisc(std::vector<RawWordSpec> words) {
  DiscDescription disc;
  disc.AddDirectory("\\GAMES\\");
  disc.AddFile(0, "PLAY.ZIP", 100);
  disc.ExtractWords = false;
  disc.RawWords = std::move(words);
  return disc;
}

// count words WORD000001, WORD000002, ... in table order, each posting its own number.
inline std::vector<RawWordSpec> NumberedWords(int count) {
  std::vector<RawWordSpec> words;
  for (int i = 1; i <= count; ++i) {
    std::string digits = std::to_string(i);
    words.push_back(RawWordSpec{"WORD" + std::string(6 - digits.size(), '0') + digits, {i}, {}});
  }
  return words;
}

class HyperDiscTest : public DiscFixture {
 protected:
  // Writes the disc and opens the catalog on it.
  void Open(const DiscDescription& description) {
    WriteTestDisc(description);
    store.OpenCatalog('D');
    ASSERT_TRUE(store.IsCatalogOpen());
  }

  // Builds the index, lets the test change the bytes, then writes and opens it.
  template <typename Damage>
  void OpenDamaged(const DiscDescription& description, Damage damage) {
    ASSERT_TRUE(Succeeded(BuildIndexFiles(description, built)));
    damage(built.Files);
    ASSERT_TRUE(Succeeded(WriteIndexFiles(built, disc.path() / kIndexFolderName)));
    store.OpenCatalog('D');
    ASSERT_TRUE(store.IsCatalogOpen());
  }
};

// Overwrites bytes of a file image at offset.
inline void Patch(std::string& file, std::size_t offset, std::span<const std::uint8_t> bytes) {
  if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) file[offset + i] = static_cast<char>(bytes[i]);
}

}  // namespace quarnex::test
