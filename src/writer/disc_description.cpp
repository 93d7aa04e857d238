/*
 * Appends directories, files and categories to a DiscDescription, so the order of calls fixes the
 * numbers of directories and files.
 */
#include "writer/disc_description.hpp"

namespace quarnex {

std::uint16_t DiscDescription::AddDirectory(const std::string& path) {
  DirSpec dir;
  dir.Path = path;
  Directories.push_back(std::move(dir));
  return static_cast<std::uint16_t>(Directories.size() - 1);
}

FileSpec& DiscDescription::AddFile(std::uint16_t dirNo, const std::string& name, std::int32_t size,
                                   std::int32_t dateTime, const std::string& shortDesc) {
  FileSpec file;
  file.DirNo = dirNo;
  file.Name = name;
  file.Size = size;
  file.DateTime = dateTime;
  file.ShortDesc = shortDesc;
  Files.push_back(std::move(file));
  // The reference points into Files; the next AddFile may move the elements and leave it dangling.
  return Files.back();
}

MainCategorySpec& DiscDescription::AddMainCategory(const std::string& name) {
  Categories.push_back(MainCategorySpec{name, {}});
  return Categories.back();
}

void DiscDescription::AddSubCategory(int dirNo, const std::string& name) {
  // Categories.back() below needs at least one element.
  if (Categories.empty()) AddMainCategory("MISC");
  Categories.back().Subs.push_back(SubCategorySpec{dirNo, name});
}

}  // namespace quarnex
