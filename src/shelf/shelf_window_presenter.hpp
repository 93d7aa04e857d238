#pragma once
// The shelf window's presenter: the discs a person keeps (read from the
// shelf file afresh whenever the window comes back), a field that lists
// matching file names of every disc while the person types, and one File
// Find, Description Search or HyperSearch over every reachable disc, its
// hits listed under each disc's label as that disc is done. The searching
// and the reading of names run elsewhere (ShelfWork); the presenter keeps
// what the window shows, so a window closed and opened again shows it
// still.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/ui_seam.hpp"
#include "shelf/shelf.hpp"
#include "shelf/shelf_name_index.hpp"
#include "shelf/shelf_search.hpp"

namespace quarnex {

inline constexpr const char* kShelfCaption = "Quarnex Shelf";
// The window's resource: a view of its own, not a template.
inline constexpr ResourceId kShelfResource = ResourceId::ShelfWindow;

// What the work off the GUI thread hands back, on the GUI thread.
class ShelfWorkListener {
 public:
  virtual ~ShelfWorkListener() = default;
  // disc is the place in the list given to Search.
  virtual void OnDiscAnswered(int disc, int discs, const ShelfDiscAnswer& answer) = 0;
  virtual void OnSearchFinished(bool cancelled) = 0;
  // The names of one more disc (numbered by its place in the list given to
  // ReadNames), to be merged into the window's index.
  virtual void OnNamesRead(int done, int discs, ShelfNameIndex names) = 0;
};

// The shelf's long work: a search over the discs one after the other, and
// the reading of every disc's names.
class ShelfWork {
 public:
  virtual ~ShelfWork() = default;
  virtual void SetListener(ShelfWorkListener* listener) = 0;
  // Starts a search (a running one is cancelled first).
  virtual void Search(std::vector<ShelfDisc> discs, ShelfSearchKind kind, std::string text) = 0;
  // Takes effect between two discs.
  virtual void Cancel() = 0;
  virtual bool IsSearching() const = 0;
  // Reads the names afresh (a read still running is given up).
  virtual void ReadNames(std::vector<ShelfDisc> discs) = 0;
};

// A line of the results: a heading (a disc's label) or a hit.
struct ShelfResultLine {
  std::string Label;  // UTF-8, shown first: the disc's label and what its search said
  std::string Text;   // CP437: the listing's line, or the search's message after Label
  bool Heading = false;
};

// What the shelf's view adds to a WindowView.
class ShelfView {
 public:
  virtual ~ShelfView() = default;
  // The table, in shelf order (the view may sort it); a disc that is not
  // there now is greyed.
  virtual void ShowDiscs(const std::vector<ShelfDisc>& discs, const std::vector<bool>& reachable) = 0;
  virtual void ShowResults(const std::vector<ShelfResultLine>& lines) = 0;
  virtual void AddResults(const std::vector<ShelfResultLine>& lines) = 0;
  // Chooses a result line so that Enter opens it; the focus follows from
  // the search field, where the search was started.
  virtual void ChooseResult(int line) = 0;
  virtual void SetStatus(const std::string& utf8) = 0;
  // Search enabled and Cancel disabled, or the other way round.
  virtual void SetSearching(bool searching) = 0;
  virtual void SetFieldTexts(const std::string& findText, const std::string& searchText, ShelfSearchKind kind) = 0;
  // Brings the window to the front.
  virtual void Raise() = 0;
};

// What the window asks of the program: its discs open in browse windows.
struct ShelfActions {
  // Opens a disc of the shelf in the program.
  std::function<void(const ShelfDisc& disc)> openDisc;
  // Opens a result: its disc, and a browse window there at its line of
  // recNo (-1: none), with the search that found it.
  std::function<void(const ShelfDisc& disc, ShelfSearchKind kind, const std::string& text, int recNo)> openResult;
  // Puts discs (host paths of folders or images) on the shelf; the
  // problems to show, one line each.
  std::function<std::vector<std::string>(const std::vector<std::string>& paths)> addDiscs;
};

class ShelfWindowPresenter : public WindowPresenter, public ShelfWorkListener {
 public:
  static constexpr std::size_t kFirstScreen = 200;  // names listed while typing

  ShelfWindowPresenter(UiSeam& ui, ShelfWork& work, std::filesystem::path shelfFile, ShelfActions actions);
  ~ShelfWindowPresenter() override;

  // Opens the window, or reads the shelf again and raises it when it is open.
  void Show();
  // Puts the discs on the shelf, shows what could not be put there, and
  // the window.
  void AddDroppedDiscs(const std::vector<std::string>& paths);
  void Close();

  // WindowPresenter
  void OnOpen(WindowView& view) override;
  // Esc: cancels a running search, else closes the window.
  void OnCommand(WindowView& view, int id) override;
  void OnClosed(int result) override;

  // The person's side, from the view. Texts typed are CP437.
  void OnActivated();
  void OnFindTyped(const std::string& typed);
  // The search row as the person leaves it, kept for the window's return.
  void OnSearchEdited(ShelfSearchKind kind, const std::string& typed);
  void OnSearch(ShelfSearchKind kind, const std::string& typed);
  void OnCancelSearch();
  // A disc by its place in Discs().
  void OnOpenDisc(int disc);
  void OnOpenResult(int line);
  void OnAddDiscs(bool folder);
  void OnRemoveDiscs(const std::vector<int>& discs);

  // ShelfWorkListener
  void OnDiscAnswered(int disc, int discs, const ShelfDiscAnswer& answer) override;
  void OnSearchFinished(bool cancelled) override;
  void OnNamesRead(int done, int discs, ShelfNameIndex names) override;

  // Reads the shelf file again (after a disc was opened or added).
  void Reload();

  const std::vector<ShelfDisc>& Discs() const { return discs_; }
  const std::vector<ShelfResultLine>& Results() const { return results_; }
  const std::string& Status() const { return status_; }
  bool NamesReady() const { return namesDone_ == namesTotal_; }
  bool IsSearching() const { return searching_; }
  // The result line Enter opens, -1 for none.
  int ChosenResult() const { return chosen_; }
  WindowId Self() const { return self_; }
  bool IsOpen() const { return view_ != nullptr; }

 private:
  // Where a result line leads: the disc (a place in searched_, or in
  // namedDiscs_ for a name found while typing) and its FileRecord.
  struct ResultTarget {
    int disc = -1;
    bool named = false;
    int recNo = -1;
  };

  void SetStatus(std::string utf8);
  void ShowResults();
  void AddResult(ShelfResultLine line, ResultTarget target);
  void StartReadingNames();
  std::vector<ShelfDisc> ReachableDiscs() const;
  void ShowProblems(const std::vector<std::string>& problems);

  UiSeam& ui_;
  ShelfWork& work_;
  std::filesystem::path shelfFile_;
  ShelfActions actions_;
  WindowView* view_ = nullptr;
  ShelfView* shelfView_ = nullptr;
  WindowId self_ = kNoWindow;

  std::vector<ShelfDisc> discs_;
  std::vector<bool> reachable_;
  std::string status_;
  std::string findText_;
  std::string searchText_;
  ShelfSearchKind searchKind_ = ShelfSearchKind::FileFind;
  std::vector<ShelfResultLine> results_;
  std::vector<ResultTarget> targets_;
  int chosen_ = -1;
  bool searching_ = false;

  // What the running or last search was, for opening its results.
  std::vector<ShelfDisc> searched_;
  ShelfSearchKind searchedKind_ = ShelfSearchKind::FileFind;
  std::string searchedText_;
  int hitsShown_ = 0;

  ShelfNameIndex names_;
  std::vector<ShelfDisc> namedDiscs_;
  bool namesAsked_ = false;
  int namesDone_ = 0;
  int namesTotal_ = 0;
};

}  // namespace quarnex
