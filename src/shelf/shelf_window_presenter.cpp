#include "shelf/shelf_window_presenter.hpp"

#include <utility>

namespace quarnex {
namespace {

constexpr const char* kAddFolderCaption = "Add a Disc Folder or a Folder of Images";
constexpr const char* kAddImagesCaption = "Add Disc Images";
constexpr const char* kDiscImageFilter = "Disc images (*.iso *.ISO *.cue *.CUE *.nrg *.NRG);;All files (*)";

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

const std::string& TitleOf(const ShelfDisc& disc) { return disc.Label.empty() ? disc.Location : disc.Label; }

std::string Number(std::size_t n) { return std::to_string(n); }

}  // namespace

ShelfWindowPresenter::ShelfWindowPresenter(UiSeam& ui, ShelfWork& work, std::filesystem::path shelfFile,
                                           ShelfActions actions)
    : ui_(ui), work_(work), shelfFile_(std::move(shelfFile)), actions_(std::move(actions)) {
  // The shelf file is read when the window first opens, not at the start.
  work_.SetListener(this);
}

ShelfWindowPresenter::~ShelfWindowPresenter() {
  work_.SetListener(nullptr);
  Close();
}

void ShelfWindowPresenter::Show() {
  if (view_ != nullptr) {
    Reload();
    if (shelfView_ != nullptr) shelfView_->Raise();
    return;
  }
  // Not owned by the main window: it stands beside the browse windows.
  ui_.OpenWindow(WindowRequest{kShelfResource, kMainWindow, kShelfCaption}, *this);
}

void ShelfWindowPresenter::Close() {
  if (view_ != nullptr) view_->Close(kIdCancel);
}

void ShelfWindowPresenter::AddDroppedDiscs(const std::vector<std::string>& paths) {
  const std::vector<std::string> problems = actions_.addDiscs ? actions_.addDiscs(paths) : std::vector<std::string>{};
  ShowProblems(problems);
  Show();
}

void ShelfWindowPresenter::OnOpen(WindowView& view) {
  view_ = &view;
  // A view without the shelf's own parts (the scripted seam's) shows the
  // caption alone; what it would show is kept here all the same.
  shelfView_ = dynamic_cast<ShelfView*>(&view);
  self_ = view.Id();
  view.SetCaption(kShelfCaption);
  if (shelfView_ != nullptr) {
    // What the window showed when it was closed, and what came in meanwhile.
    shelfView_->SetFieldTexts(findText_, searchText_, searchKind_);
    shelfView_->ShowResults(results_);
    if (chosen_ >= 0) shelfView_->ChooseResult(chosen_);
    shelfView_->SetSearching(searching_);
  }
  Reload();
}

void ShelfWindowPresenter::OnCommand(WindowView& view, int id) {
  if (id == kIdCancel && work_.IsSearching()) {
    work_.Cancel();
    return;
  }
  view.Close(id);
}

void ShelfWindowPresenter::OnClosed(int) {
  view_ = nullptr;
  shelfView_ = nullptr;
  self_ = kNoWindow;
}

void ShelfWindowPresenter::SetStatus(std::string utf8) {
  status_ = std::move(utf8);
  if (shelfView_ != nullptr) shelfView_->SetStatus(status_);
}

void ShelfWindowPresenter::Reload() {
  const ShelfRead read = ReadShelf(shelfFile_);
  if (read.Status == ShelfReadStatus::Unreadable) {
    SetStatus(read.Error);
    return;
  }
  discs_ = read.Contents.Discs;
  reachable_.clear();
  for (const ShelfDisc& d : discs_) reachable_.push_back(IsReachable(d));
  if (shelfView_ != nullptr) shelfView_->ShowDiscs(discs_, reachable_);
  if (!read.Problems.empty()) {
    std::string text = "Some lines of " + shelfFile_.string() + " could not be read and are kept as they are:";
    for (const ShelfProblem& p : read.Problems) text += "\nline " + std::to_string(p.Line) + ": " + p.Text;
    SetStatus(std::move(text));
  } else if (discs_.empty()) {
    SetStatus("The shelf is empty: add disc images or folders with Add Discs...");
  } else {
    SetStatus(discs_.size() == 1 ? std::string("1 disc on the shelf") : Number(discs_.size()) + " discs on the shelf");
  }
  // Another set of reachable discs has its names read afresh.
  const std::vector<ShelfDisc> reachable = ReachableDiscs();
  bool same = reachable.size() == namedDiscs_.size();
  for (std::size_t i = 0; same && i < reachable.size(); ++i) same = reachable[i].Location == namedDiscs_[i].Location;
  if (!same) {
    names_ = ShelfNameIndex();
    namedDiscs_.clear();
    namesDone_ = namesTotal_ = 0;
    namesAsked_ = false;
  }
  if (view_ != nullptr && !namesAsked_) StartReadingNames();
}

void ShelfWindowPresenter::StartReadingNames() {
  namesAsked_ = true;
  namedDiscs_ = ReachableDiscs();
  namesDone_ = 0;
  namesTotal_ = static_cast<int>(namedDiscs_.size());
  work_.ReadNames(namedDiscs_);
}

std::vector<ShelfDisc> ShelfWindowPresenter::ReachableDiscs() const {
  std::vector<ShelfDisc> discs;
  for (std::size_t i = 0; i < discs_.size(); ++i) {
    if (reachable_[i]) discs.push_back(discs_[i]);
  }
  return discs;
}

void ShelfWindowPresenter::OnActivated() {
  // Discs opened or added elsewhere meanwhile (the main window's Open Disc,
  // quarnex-cli shelf add) show when the person comes back to the window.
  if (!work_.IsSearching()) Reload();
}

void ShelfWindowPresenter::ShowResults() {
  if (shelfView_ != nullptr) shelfView_->ShowResults(results_);
}

void ShelfWindowPresenter::AddResult(ShelfResultLine line, ResultTarget target) {
  results_.push_back(std::move(line));
  targets_.push_back(target);
}

void ShelfWindowPresenter::OnFindTyped(const std::string& typed) {
  findText_ = typed;
  const std::string text = Trimmed(typed);
  results_.clear();
  targets_.clear();
  chosen_ = -1;
  if (text.empty()) {
    ShowResults();
    SetStatus("");
    return;
  }
  // The names are read from the discs in the background; hits come as they do.
  const std::vector<ShelfNameHit> hits = names_.Find(text, kFirstScreen, nullptr);
  int lastDisc = -1;
  for (const ShelfNameHit& hit : hits) {
    const int disc = static_cast<int>(hit.Disc);
    if (disc != lastDisc) {
      lastDisc = disc;
      AddResult({TitleOf(namedDiscs_[hit.Disc]), "", true}, {disc, true, -1});
    }
    // A name opens as File Find for that very name.
    AddResult({"", hit.Name, false}, {disc, true, hit.RecNo});
  }
  ShowResults();
  std::string status = hits.size() >= kFirstScreen ? "the first " + Number(hits.size()) + " names found"
                                                   : Number(hits.size()) + " names found";
  if (namesDone_ < namesTotal_) {
    status += " (reading the names of disc " + std::to_string(namesDone_ + 1) + " of " + std::to_string(namesTotal_) +
              "...)";
  }
  SetStatus(std::move(status));
}

void ShelfWindowPresenter::OnSearchEdited(ShelfSearchKind kind, const std::string& typed) {
  searchKind_ = kind;
  searchText_ = typed;
}

void ShelfWindowPresenter::OnSearch(ShelfSearchKind kind, const std::string& typed) {
  OnSearchEdited(kind, typed);
  const std::string text = Trimmed(typed);
  if (text.empty()) return;
  searched_ = ReachableDiscs();
  if (searched_.empty()) {
    SetStatus("No disc of the shelf is reachable now.");
    return;
  }
  searchedKind_ = kind;
  searchedText_ = text;
  hitsShown_ = 0;
  results_.clear();
  targets_.clear();
  chosen_ = -1;
  ShowResults();
  searching_ = true;
  if (shelfView_ != nullptr) shelfView_->SetSearching(true);
  SetStatus("Searching disc 1 of " + Number(searched_.size()) + "...");
  work_.Search(searched_, searchedKind_, searchedText_);
}

void ShelfWindowPresenter::OnCancelSearch() {
  work_.Cancel();
  SetStatus("Cancelling after this disc...");
}

void ShelfWindowPresenter::OnDiscAnswered(int disc, int discs, const ShelfDiscAnswer& answer) {
  if (disc < 0 || static_cast<std::size_t>(disc) >= searched_.size()) return;
  const ShelfDisc& d = searched_[static_cast<std::size_t>(disc)];
  const std::size_t first = results_.size();
  ShelfResultLine heading{TitleOf(d), "", true};
  if (answer.Status != ShelfDiscStatus::Listed) {
    const std::string why = answer.Messages.empty() ? std::string() : answer.Messages.back();
    if (why.empty()) {
      heading.Label += ": nothing found";
    } else {
      heading.Label += ": ";
      heading.Text = why;
    }
  }
  AddResult(std::move(heading), {disc, false, -1});
  for (const ShelfHitLine& line : answer.Lines) {
    AddResult({"", line.Text, false}, {disc, false, line.RecNo});
    if (line.RecNo >= 0) ++hitsShown_;
  }
  if (shelfView_ != nullptr) {
    shelfView_->AddResults(std::vector<ShelfResultLine>(results_.begin() + static_cast<std::ptrdiff_t>(first),
                                                        results_.end()));
  }
  if (disc + 1 < discs) {
    SetStatus("Searching disc " + std::to_string(disc + 2) + " of " + std::to_string(discs) + "... " +
              std::to_string(hitsShown_) + " files found so far");
  }
}

void ShelfWindowPresenter::OnSearchFinished(bool cancelled) {
  searching_ = false;
  if (shelfView_ != nullptr) shelfView_->SetSearching(false);
  // The first hit is chosen, so that Enter opens it.
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i].recNo < 0) continue;
    chosen_ = static_cast<int>(i);
    if (shelfView_ != nullptr) shelfView_->ChooseResult(chosen_);
    break;
  }
  SetStatus(cancelled ? "Search cancelled: " + std::to_string(hitsShown_) + " files found on the discs searched"
                      : std::to_string(hitsShown_) + " files found on " + Number(searched_.size()) + " discs");
}

void ShelfWindowPresenter::OnNamesRead(int done, int discs, ShelfNameIndex names) {
  names_.Merge(std::move(names));
  namesDone_ = done;
  namesTotal_ = discs;
  if (!Trimmed(findText_).empty()) OnFindTyped(findText_);
}

void ShelfWindowPresenter::OnOpenDisc(int disc) {
  if (disc < 0 || static_cast<std::size_t>(disc) >= discs_.size()) return;
  const ShelfDisc d = discs_[static_cast<std::size_t>(disc)];
  if (!reachable_[static_cast<std::size_t>(disc)]) {
    MessageRequest request{d.Location + " is not reachable now.", kShelfCaption, MessageIcon::Information,
                           MessageButtons::Ok, self_ == kNoWindow ? kMainWindow : self_};
    request.hostText = true;
    ui_.ShowMessage(request);
    return;
  }
  if (actions_.openDisc) actions_.openDisc(d);
  Reload();
}

void ShelfWindowPresenter::OnOpenResult(int line) {
  if (line < 0 || static_cast<std::size_t>(line) >= targets_.size() || !actions_.openResult) return;
  const ResultTarget target = targets_[static_cast<std::size_t>(line)];
  if (target.named) {
    if (static_cast<std::size_t>(target.disc) >= namedDiscs_.size()) return;
    // A name found while typing: File Find for that name on its disc.
    const ShelfDisc d = namedDiscs_[static_cast<std::size_t>(target.disc)];
    const std::string name = target.recNo >= 0 ? results_[static_cast<std::size_t>(line)].Text : Trimmed(findText_);
    actions_.openResult(d, ShelfSearchKind::FileFind, name, target.recNo);
  } else {
    if (target.disc < 0 || static_cast<std::size_t>(target.disc) >= searched_.size()) return;
    const ShelfDisc d = searched_[static_cast<std::size_t>(target.disc)];
    const std::string text = searchedText_;
    actions_.openResult(d, searchedKind_, text, target.recNo);
  }
  Reload();
}

void ShelfWindowPresenter::OnAddDiscs(bool folder) {
  const WindowId owner = self_ == kNoWindow ? kMainWindow : self_;
  std::vector<std::string> paths;
  if (folder) {
    if (const auto dir = ui_.PickFolder(kAddFolderCaption, {}, owner)) paths.push_back(dir->string());
  } else {
    for (const std::filesystem::path& file : ui_.PickFiles(kAddImagesCaption, kDiscImageFilter, owner))
      paths.push_back(file.string());
  }
  if (paths.empty() || !actions_.addDiscs) return;
  SetStatus("Adding discs...");
  const std::vector<std::string> problems = actions_.addDiscs(paths);
  Reload();
  ShowProblems(problems);
}

void ShelfWindowPresenter::OnRemoveDiscs(const std::vector<int>& discs) {
  if (discs.empty()) return;
  const ShelfRead read = ReadShelf(shelfFile_);
  if (read.Status == ShelfReadStatus::Unreadable) {
    ShowProblems({read.Error});
    return;
  }
  Shelf shelf = read.Contents;
  for (const int disc : discs) {
    if (disc >= 0 && static_cast<std::size_t>(disc) < discs_.size())
      shelf.Remove(discs_[static_cast<std::size_t>(disc)].Location);
  }
  std::string error;
  if (!WriteShelf(shelfFile_, shelf, &error)) ShowProblems({error});
  Reload();
}

void ShelfWindowPresenter::ShowProblems(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "\n") + p;
  // Trimmed as a whole, as the window showed them.
  MessageRequest request{Trimmed(text), kShelfCaption, MessageIcon::Exclamation, MessageButtons::Ok,
                         self_ == kNoWindow ? kMainWindow : self_};
  request.hostText = true;
  ui_.ShowMessage(request);
}

}  // namespace quarnex
