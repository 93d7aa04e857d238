#include "shelf/shelf_add.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/cp437.hpp"
#include "platform/index_folder.hpp"
#include "platform/iso_image.hpp"
#include "shelf/disc_label.hpp"
#include "shelf/shelf_search.hpp"

namespace quarnex {
namespace fs = std::filesystem;

std::string ShelfLocation(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(path), ec);
  std::string text = (ec ? fs::path(path) : absolute).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::vector<std::string> DiscsNamedBy(const std::string& path) {
  const std::string location = ShelfLocation(path);
  std::error_code ec;
  if (!fs::is_directory(location, ec) || FindIndexFolder(location)) return {location};
  std::vector<std::string> images;
  for (fs::directory_iterator it(location, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (it->is_regular_file(fileEc) && IsoImage::LooksLikeImage(it->path())) images.push_back(it->path().string());
  }
  std::sort(images.begin(), images.end());
  if (images.empty()) return {location};
  return images;
}

std::optional<ShelfDisc> DescribeShelfDisc(const std::string& location, std::string* problem) {
  ShelfDisc disc;
  disc.Location = ShelfLocation(location);
  disc.Label = DiscLabel(disc.Location);
  auto session = ShelfDiscSession::Open(disc, problem);
  if (!session) return std::nullopt;
  CatalogStore& store = session->Run().Catalog;
  disc.FileCount = store.FileRecordCount();
  for (const MainCategory& main : store.Categories().Mains) {
    if (!disc.Description.empty()) disc.Description += ", ";
    disc.Description += Cp437ToUtf8(main.Name);
    if (disc.Description.size() > 120) break;
  }
  return disc;
}

}  // namespace quarnex
