#pragma once
// The disc's directories offered by category: main categories in file order,
// each with its sub categories, each sub category standing for one directory.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_machine.hpp"

namespace quarnex {

struct SubCategory {
  std::string Name;  // empty when the line had none
  std::uint8_t DirNo = 0;
};

struct MainCategory {
  std::string Name;
  std::vector<SubCategory> Subs;
};

class CategoryTree {
 public:
  std::vector<MainCategory> Mains;

  // "[" main ": " sub "]" for the last sub category whose DirNo is d, else "Unknown".
  std::string CategoryLabel(int dirNo) const;
  bool HasCategory(int dirNo) const;
  // The first sub category of the first main category; nothing when the tree
  // has no sub category at all (then no directory can be picked).
  std::optional<int> FirstCategoryDir() const;
};

struct GroupFileContents {
  CategoryTree Tree;
  std::int32_t FeatureValue = 0;  // 0 when the file has no feature line
};

// Reads the group file's lines (CR LF, LF or CR ended; at most 255
// characters of each line count, the rest is skipped).
GroupFileContents ParseGroupFile(std::string_view bytes);

// Reads the group file at a DOS path. An unreadable file is the fatal I/O error.
GroupFileContents ReadGroupFile(const DosMachine& machine, std::string_view dosPath);

}  // namespace quarnex
