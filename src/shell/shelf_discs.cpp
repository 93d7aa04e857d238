#include "shell/shelf_discs.hpp"

#include "platform/disc_index_cache.hpp"
#include "platform/index_folder.hpp"
#include "shelf/disc_label.hpp"
#include "shelf/shelf.hpp"
#include "shelf/shelf_add.hpp"
#include "shell/index_disc.hpp"

namespace quarnex {

std::filesystem::path RunShelfFile(const ShellContext& ctx) { return ShelfFile(ctx.programFolder); }

std::vector<std::string> AddDiscsToShelf(ShellContext& ctx, const std::vector<std::string>& paths, WindowId owner) {
  std::vector<std::string> problems;
  ShelfRead read = ReadShelf(RunShelfFile(ctx));
  if (read.Status == ShelfReadStatus::Unreadable) return {read.Error};
  Shelf& shelf = read.Contents;
  std::vector<std::string> discs;
  for (const std::string& p : paths) {
    const std::vector<std::string> named = DiscsNamedBy(p);
    discs.insert(discs.end(), named.begin(), named.end());
  }
  for (const std::string& disc : discs) {
    std::string problem;
    std::optional<ShelfDisc> described = DescribeShelfDisc(disc, &problem);
    if (!described && !FindIndexFolder(disc) && !CachedIndexOf(disc)) {
      // No index of its own: made now, with the progress window.
      IndexingWindow window(disc);
      ctx.ui.RunModal(WindowRequest{kIndexingResource, owner, {}}, window);
      if (window.Result().outcome == CacheIndexOutcome::Cancelled) {
        problems.push_back(disc + ": indexing cancelled; not put on the shelf");
        break;  // Cancel stops the rest too
      }
      if (window.Result().outcome == CacheIndexOutcome::Failed) problem = window.Result().message;
      if (window.Result().outcome == CacheIndexOutcome::Indexed) described = DescribeShelfDisc(disc, &problem);
    }
    if (!described) {
      problems.push_back(problem + "; not put on the shelf");
      continue;
    }
    if (const ShelfDisc* known = shelf.Find(described->Location)) described->LastOpened = known->LastOpened;
    shelf.AddOrUpdate(*described);
  }
  std::string error;
  if (!WriteShelf(RunShelfFile(ctx), shelf, &error)) problems.push_back(error);
  return problems;
}

void RememberOnShelf(const ShellContext& ctx, const std::filesystem::path& disc) {
  ShelfRead read = ReadShelf(RunShelfFile(ctx));
  if (read.Status == ShelfReadStatus::Unreadable) return;
  std::string problem;
  ShelfDisc entry;
  if (const ShelfDisc* known = read.Contents.Find(disc.string())) entry = *known;
  // A disc the shelf knows is not opened a second time at every start: only
  // its time changes. A new one is described from its catalog.
  if (entry.Location.empty() || entry.FileCount < 0) {
    if (auto described = DescribeShelfDisc(disc.string(), &problem)) {
      entry.Location = described->Location;
      entry.Label = described->Label;
      entry.Description = described->Description;
      entry.FileCount = described->FileCount;
    }
  }
  if (entry.Location.empty()) return;  // a disc that cannot be read is not put there
  // A label kept from before (an image once went by its file name) follows the disc's volume name.
  if (const std::string label = DiscLabel(disc); !label.empty()) entry.Label = label;
  entry.LastOpened = ShelfTimeNow();
  read.Contents.AddOrUpdate(entry);
  WriteShelf(RunShelfFile(ctx), read.Contents, nullptr);
}

}  // namespace quarnex
