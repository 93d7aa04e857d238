#pragma once
// A disc without an index of its own (a folder or an image) is indexed on
// request into the user's cache and then opened from there; the next start
// finds that index at once. While mkindex's engine works in a thread of its
// own, a window shows the files and archives done and the time taken, and
// its Cancel stops the work and leaves nothing in the cache.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "common/ui_seam.hpp"
#include "mkindex/cache_index.hpp"
#include "shell/shell_context.hpp"

namespace quarnex {

inline constexpr ResourceId kIndexingResource = ResourceId::Indexing;
inline constexpr int kIndexingDisc = 601;
inline constexpr int kIndexingFiles = 602;
inline constexpr int kIndexingArchives = 603;
inline constexpr int kIndexingElapsed = 604;
inline constexpr int kIndexingTimer = 1;
inline constexpr const char* kNoIndexQuestion = "This disc has no index. Index it now?";

class IndexingWindow : public WindowPresenter {
 public:
  explicit IndexingWindow(std::filesystem::path disc) : disc_(std::move(disc)) {}
  ~IndexingWindow() override;

  void OnOpen(WindowView& view) override;
  void OnCommand(WindowView& view, int id) override;
  void OnTimer(WindowView& view, int timerId) override;
  void OnClosed(int result) override;

  // What the run came to, once the window has closed.
  const CacheIndexResult& Result() const { return result_; }

 private:
  void Join();
  void ShowProgress(WindowView& view);
  void DropIndexMade();

  std::filesystem::path disc_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  bool cancelPressed_ = false;
  CacheIndexProgress progress_;
  CacheIndexResult result_;
  std::thread worker_;
  std::chrono::steady_clock::time_point started_;
};

// The letter's disc when it is there but has no 00INDEX of its own: its
// host folder or image. Nothing for a disc with an index or no disc.
std::optional<std::filesystem::path> DiscWithoutIndex(const ShellContext& ctx, char letter);

// Gives a disc without an index the one made for it in the cache, when
// there is one; true when it did.
bool UseCachedIndex(ShellContext& ctx, char letter);

// Asks "This disc has no index. Index it now?" about a disc (its host
// folder or image) and, on Yes, indexes it into the cache with the progress
// window. True when the index is there now; a failure is told in a message
// box with that caption.
bool AskAndIndex(ShellContext& ctx, const std::filesystem::path& disc, const std::string& caption, WindowId owner);

// AskAndIndex for the letter's disc when it has no index, then gives it
// the index made. True when the disc has an index now.
bool OfferToIndex(ShellContext& ctx, char letter, WindowId owner);

}  // namespace quarnex
