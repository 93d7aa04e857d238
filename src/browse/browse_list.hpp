#pragma once
// The listing of one browse window: one directory in a stored order, or a
// search result. Each file takes one or more display lines: its file line
// (name, the chosen columns, the start of its description) and continuation
// lines with the rest of the description wrapped to the list's width. The
// list keeps one record number and one mark per display line.
//
// Line indexes are 1-based in every operation here, as the listing counts
// them; the list control counts from 0, so the selected line is
// selection + 1.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog/desc_line_cache.hpp"
#include "context/run_context.hpp"
#include "browse/list_control.hpp"
#include "catalog/catalog_store.hpp"
#include "common/ui_seam.hpp"

namespace quarnex {

inline constexpr std::size_t kMaxDisplayLines = 2000;
// Every display line is cut to this many characters.
inline constexpr std::size_t kMaxLineLength = 100;

inline constexpr const char* kPartialLoadMessage =
    "Insufficient memory to load entire directory. Partial directory loaded.";

class BrowseList {
 public:
  // Lists the run's catalog, wrapping descriptions through the run's shared
  // cache, with the columns and memory budget of the run.
  BrowseList(RunContext& run, UiSeam& ui, ListControl& control, WindowId owner = kMainWindow);

  // Replaces the listing with directory dir's files in the stored order of
  // method (1 name, 2 size, 3 date), reversed when not ascending.
  void LoadDirectory(int method, int dir, bool ascending);
  // Replaces the listing with the given record numbers in their order.
  void LoadRecordSet(std::span<const std::uint16_t> recNos);

  // While lines are held back, a load or rebuild only takes the records; the
  // lines are built once, when the hold ends (a window that is about to get
  // its size wraps its listing for that size alone). Ending a hold with
  // something held rebuilds the lines and selects the first line.
  void HoldLines(bool on);
  bool LinesHeld() const { return holdLines_; }

  // Whether the list's width in characters differs from the one the lines
  // were last built for (a resize that keeps it needs no new wrap).
  bool WrapWidthChanged() const;

  // Recomputes the wrap widths and rebuilds the lines from the current files.
  void ExpandLines();
  // ExpandLines, then refills the list control.
  void RebuildLines();

  // The text of display line index (1..LineCount()), at most 100 characters.
  // With readRecord the line's FileRecord is read into rec first; otherwise
  // rec must already hold it.
  std::string FormatLine(int index, FileRecord& rec, bool readRecord, bool withDescription);

  // The wrapped description of a file, from the cache or freshly wrapped;
  // valid until the next file is wrapped.
  const DescLines& DescriptionLines(std::uint16_t recNo, std::int16_t width, std::int16_t indent, const FileRecord& rec);

  // Selects a line (0-based) and tells the window, as a click would.
  void SetSelection(int index0);
  int Selection() const { return control_.Selection(); }

  // The lines: record number and mark of line index (1-based).
  std::uint16_t LineCount() const { return static_cast<std::uint16_t>(recNos_.size()); }
  std::uint16_t RecNo(int index) const { return recNos_[static_cast<std::size_t>(index - 1)]; }
  std::uint8_t Mark(int index) const { return marks_[static_cast<std::size_t>(index - 1)]; }
  void SetMark(int index, std::uint8_t mark) { marks_[static_cast<std::size_t>(index - 1)] = mark; }
  // Line index starts a file (its file line).
  bool IsFileLine(int index) const { return index == 1 || RecNo(index - 1) != RecNo(index); }
  // The same as arrays; element i is line i + 1.
  const std::vector<std::uint16_t>& RecNos() const { return recNos_; }
  const std::vector<std::uint8_t>& Marks() const { return marks_; }
  void ClearMarks();

  // The hit list of the HyperSearch this list shows; every load empties it.
  std::uint16_t HyperHitCount() const { return static_cast<std::uint16_t>(hyperHits_.size()); }
  const std::vector<std::int32_t>& HyperHits() const { return hyperHits_; }
  void SetHyperHits(std::vector<std::int32_t> hits) { hyperHits_ = std::move(hits); }

  // What the 2000-line limit left out at the last expansion: the lines that
  // did not fit, and the files of which not even the file line fits.
  std::size_t LinesLeftOut() const { return linesLeftOut_; }
  std::size_t FilesLeftOut() const { return filesLeftOut_; }

  std::int16_t DescWidth() const { return descWidth_; }
  std::int16_t DescIndent() const { return descIndent_; }

  // The window's handler for a changed selection (its action button).
  void OnSelectionChanged(std::function<void(int index0)> handler) { selectionChanged_ = std::move(handler); }

  RunContext& Run() { return run_; }
  CatalogStore& Store() { return store_; }
  UiSeam& Ui() { return ui_; }
  ListControl& Control() { return control_; }
  WindowId Owner() const { return owner_; }
  // The window whose messages and dialogs these are, once it has an id.
  void SetOwner(WindowId owner) { owner_ = owner; }

 private:
  class WrapReads;
  // ExpandLines, giving the text of every line as well when lineTexts is
  // given; false when the texts are left to FormatLine.
  bool ExpandLines(std::vector<std::string>* lineTexts);
  int ListChars() const;
  void FreeListing();
  // The memory rule of the loads: how many of n records fit.
  std::size_t FitInMemory(std::size_t n, std::int64_t bytesPerRecord, const char* caption);
  void FinishLoad(const char* standbyResource);
  int RunStart(int index) const;
  // A file line without its description: name and the chosen columns.
  std::string FileColumns(const FileRecord& rec) const;

  RunContext& run_;
  CatalogStore& store_;
  UiSeam& ui_;
  ListControl& control_;
  DescLineCache& cache_;
  WindowId owner_;

  std::vector<std::uint16_t> recNos_;
  std::vector<std::uint8_t> marks_;
  std::vector<std::int32_t> hyperHits_;
  std::int16_t descWidth_ = 0;
  std::int16_t descIndent_ = 0;
  std::size_t linesLeftOut_ = 0;
  std::size_t filesLeftOut_ = 0;
  std::function<void(int)> selectionChanged_;
  // While the lines are rebuilt, descriptions are read through this block:
  // a directory's descriptions lie close together in the description file.
  DescriptionBlock* wrapBlock_ = nullptr;
  std::optional<int> builtChars_;
  bool holdLines_ = false;
  bool linesPending_ = false;
};

}  // namespace quarnex
