/*
 * Finds out whether a drive letter's disc lacks an index, builds one into the cache on a worker
 * thread and attaches a cached index to the letter. OfferToIndex chains these steps, and
 * AskAndIndex runs the window modally and reads its result afterwards. The worker and the window
 * share the atomic cancel_ and done_ and the progress counters; result_ belongs to the worker
 * until done_ is set, so the window joins before using it.
 */
#include "shell/index_disc.hpp"

#include <cstdio>
#include <filesystem>

#include "common/text.hpp"
#include "platform/disc_index_cache.hpp"
#include "platform/dos_files.hpp"
#include "platform/image_sectors.hpp"
#include "platform/index_folder.hpp"
#include "platform/iso_image.hpp"
#include "shell/main_frame.hpp"

namespace quarnex {

// The thread works on members of this object, and destroying a std::thread that is still joinable
// terminates the program, so it is stopped and joined first.
IndexingWindow::~IndexingWindow() {
  cancel_ = true;
  Join();
}

// Does nothing before the thread starts or after an earlier join, so the timer, the close and the
// destructor can each call it.
void IndexingWindow::Join() {
  if (worker_.joinable()) worker_.join();
}

void IndexingWindow::OnOpen(WindowView& view) {
  view.SetHostText(kIndexingDisc, "Indexing " + disc_.string());
  started_ = std::chrono::steady_clock::now();
  worker_ = std::thread([this] {
    result_ = IndexIntoCache(disc_, cancel_, progress_);
    // Set last: a timer tick that sees done_ also sees the finished result_.
    done_ = true;
  });
  view.StartTimer(kIndexingTimer, 200);
}

void IndexingWindow::ShowProgress(WindowView& view) {
  const std::size_t total = progress_.totalFiles;
  std::string files = "Files: " + std::to_string(progress_.files.load());
  // A total of zero leaves out the "of" part.
  if (total > 0) files += " of " + std::to_string(total);
  view.SetText(kIndexingFiles, files);
  view.SetText(kIndexingArchives, "Archives: " + std::to_string(progress_.archives.load()));
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_).count();
  char elapsed[48];
  // Seconds are padded to two digits: 125 seconds give 2:05.
  std::snprintf(elapsed, sizeof elapsed, "Elapsed: %lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  view.SetText(kIndexingElapsed, elapsed);
}

void IndexingWindow::OnTimer(WindowView& view, int timerId) {
  if (timerId != kIndexingTimer) return;
  ShowProgress(view);
  if (!done_) return;
  view.StopTimer(kIndexingTimer);
  Join();
  // Must come before Close, since it turns an Indexed outcome into Cancelled and so changes the
  // code the window closes with.
  if (cancelPressed_) DropIndexMade();
  view.Close(result_.outcome == CacheIndexOutcome::Indexed ? kIdOk : kIdCancel);
}

// Does not close the window; OnTimer does that once the worker has set done_.
void IndexingWindow::OnCommand(WindowView& view, int id) {
  if (id != kIdCancel) return;
  // The worker stops after the file it is on; nothing reaches the cache.
  cancel_ = true;
  cancelPressed_ = true;
  view.SetText(kIndexingFiles, "Cancelling...");
}

// Covers a close that did not come from OnTimer, when the worker may still be running. After a
// cancel already handled there, DropIndexMade finds the outcome changed and returns.
void IndexingWindow::OnClosed(int result) {
  cancel_ = true;
  Join();
  if (result != kIdOk) DropIndexMade();
}

void IndexingWindow::DropIndexMade() {
  // Cancel came after the last file but before the window saw the end: the
  // person still asked for no index, so the one just made goes too.
  if (result_.outcome != CacheIndexOutcome::Indexed) return;
  std::error_code ec;
  std::filesystem::remove_all(result_.cacheFolder, ec);
  result_.outcome = CacheIndexOutcome::Cancelled;
}

namespace {

// A folder worth indexing as one disc: it holds something, and not discs of
// its own (disc images, or folders with an index), as a folder of a
// person's discs does.
bool LooksLikeOneDisc(const std::filesystem::path& folder) {
  std::error_code ec;
  bool any = false;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    any = true;
    // Kept apart from ec, so that one unreadable entry does not end the walk.
    std::error_code entryEc;
    if (it->is_directory(entryEc)) {
      if (FindIndexFolder(it->path()) && !EqualsNoCase(it->path().filename().string(), "00INDEX")) return false;
    } else if (HasDiscImageExtension(it->path()) && IsoImage::LooksLikeImage(it->path())) {
      return false;
    }
  }
  // False for an empty folder, and for one that cannot be read at all.
  return any;
}

}  // namespace

std::optional<std::filesystem::path> DiscWithoutIndex(const ShellContext& ctx, char letter) {
  const auto folder = ctx.run.Dos.DriveFolder(letter);
  if (!folder || ctx.run.Dos.OverlayHostFolder(letter)) return std::nullopt;
  if (DirExists(ctx.run.Dos, std::string(1, letter) + ":\\00INDEX")) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::exists(*folder, ec)) return std::nullopt;
  // An image file skips the folder check.
  if (std::filesystem::is_directory(*folder, ec) && !LooksLikeOneDisc(*folder)) return std::nullopt;
  return folder;
}

bool UseCachedIndex(ShellContext& ctx, char letter) {
  const auto disc = DiscWithoutIndex(ctx, letter);
  if (!disc) return false;
  const auto cached = CachedIndexOf(*disc);
  return cached && UseIndexFolder(ctx.run.Dos, letter, cached->parent_path());
}

bool AskAndIndex(ShellContext& ctx, const std::filesystem::path& disc, const std::string& caption, WindowId owner) {
  if (ShowMessage(ctx.ui, kNoIndexQuestion, caption, MessageIcon::Question, MessageButtons::YesNo, owner) != kIdYes) {
    return false;
  }
  IndexingWindow window(disc);
  ctx.ui.RunModal(WindowRequest{kIndexingResource, owner, {}}, window);
  const CacheIndexResult& result = window.Result();
  // A cancel ends silently; other failures are shown with their message.
  if (result.outcome == CacheIndexOutcome::Cancelled) return false;
  if (result.outcome != CacheIndexOutcome::Indexed) {
    ShowMessage(ctx.ui, "The disc could not be indexed:\r" + result.message, caption, MessageIcon::Stop,
                MessageButtons::Ok, owner);
    return false;
  }
  return true;
}

// Also false when the disc already has an index, because DiscWithoutIndex then returns nothing.
bool OfferToIndex(ShellContext& ctx, char letter, WindowId owner) {
  const auto disc = DiscWithoutIndex(ctx, letter);
  return disc && AskAndIndex(ctx, *disc, kMainFrameCaption, owner) && UseCachedIndex(ctx, letter);
}

}  // namespace quarnex
