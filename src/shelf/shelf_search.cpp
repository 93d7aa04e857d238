#include "shelf/shelf_search.hpp"

#include "browse/browse_list.hpp"
#include "browse/browse_window_state.hpp"
#include "browse/description_search.hpp"
#include "browse/file_find.hpp"
#include "browse/hyper_search_command.hpp"
#include "browse/hyper_search_flow.hpp"
#include "browse/memory_list_control.hpp"
#include "platform/disc_index_cache.hpp"
#include "platform/dos_files.hpp"
#include "platform/fatal_io.hpp"
#include "platform/index_folder.hpp"

namespace quarnex {
namespace {

// A read error of a shelf disc ends its search, never the program.
struct ShelfDiscError {
  std::string text;
};

constexpr char kLetter = 'D';

}  // namespace

int ShelfSearchUi::ShowMessage(const MessageRequest& request) {
  messages_.push_back(request.text);
  return kIdOk;
}

std::optional<std::string> ShelfSearchUi::InputLine(const std::string&, const std::string&, const std::string&,
                                                    WindowId) {
  return answer_;
}

DialogResponse ShelfSearchUi::RunDialog(const DialogRequest& request) {
  // Every hit is listed, as the command line does; the listing's own limits hold.
  if (auto answer = AnswerHyperSearchDialog(request, answer_, false)) return *answer;
  return SilentUi::RunDialog(request);
}

void ShelfSearchUi::EndProgram(int exitCode) {
  throw ShelfDiscError{"the search ended the disc's run (" + std::to_string(exitCode) + ")"};
}

std::unique_ptr<ShelfDiscSession> ShelfDiscSession::Open(const ShelfDisc& disc, std::string* problem,
                                                         ShelfDiscStatus* status) {
  auto set = [&](ShelfDiscStatus s, const std::string& why) {
    if (status) *status = s;
    if (problem) *problem = why;
    return nullptr;
  };
  if (!IsReachable(disc)) return set(ShelfDiscStatus::Unreachable, disc.Location + " is not reachable");
  std::unique_ptr<ShelfDiscSession> session(new ShelfDiscSession());
  session->location_ = disc.Location;
  RunContext& run = session->run_;
  run.FatalIo = [](const IoError& e) { throw ShelfDiscError{FormatIoErrorReport(e)}; };
  if (run.Dos.HostRootLetter() == kLetter) run.Dos.MoveHostRoot('Z');
  if (const DosStatus mapped = run.Dos.MapDrive(kLetter, disc.Location); !mapped) {
    return set(ShelfDiscStatus::NotOpened, mapped.Message());
  }
  // A disc without an index of its own reads the one made for it in the cache.
  if (!DirExists(run.Dos, std::string(1, kLetter) + ":\\00INDEX")) {
    if (const auto cached = CachedIndexOf(disc.Location)) UseIndexFolder(run.Dos, kLetter, cached->parent_path());
  }
  // A shelf disc reads its own index files only: local copies belong to
  // the disc the main window has open.
  run.Catalog.LookForLocalCopies(false);
  try {
    run.Catalog.OpenCatalog(kLetter);
  } catch (const ShelfDiscError& e) {
    return set(ShelfDiscStatus::NotOpened, disc.Location + ": " + e.text);
  }
  if (!run.Catalog.IsCatalogOpen()) {
    return set(ShelfDiscStatus::NotOpened, disc.Location + ": the disc's index cannot be opened");
  }
  session->ui_.TakeMessages();
  return session;
}

ShelfDiscAnswer ShelfDiscSession::Search(ShelfSearchKind kind, const std::string& text, int chars,
                                         std::uint16_t columns) {
  ShelfDiscAnswer answer;
  ui_.Answer(text);
  ui_.TakeMessages();
  run_.Settings.BrowseColumns = columns;
  MemoryListControl control(chars);
  BrowseList list(run_, ui_, control);
  BrowseWindowState window;
  try {
    bool listed = false;
    switch (kind) {
      case ShelfSearchKind::FileFind:
        listed = FileFind(list, window) == SearchOutcome::Listed;
        break;
      case ShelfSearchKind::DescriptionSearch:
        listed = DescriptionSearch(list, window) == SearchOutcome::Listed;
        break;
      case ShelfSearchKind::HyperSearch:
        listed = StartHyperSearch(list, window);
        break;
    }
    answer.Status = listed ? ShelfDiscStatus::Listed : ShelfDiscStatus::NoHits;
    if (listed) {
      FileRecord rec;
      answer.Lines.reserve(static_cast<std::size_t>(list.LineCount()));
      for (int i = 1; i <= list.LineCount(); ++i) {
        answer.Lines.push_back({list.FormatLine(i, rec, true, true), list.IsFileLine(i) ? list.RecNo(i) : -1});
      }
    }
  } catch (const ShelfDiscError& e) {
    answer.Status = ShelfDiscStatus::Failed;
    answer.Lines.clear();
    ui_.ShowMessage({e.text, "", MessageIcon::Stop, MessageButtons::Ok, kMainWindow});
  }
  answer.Messages = ui_.TakeMessages();
  return answer;
}

ShelfDiscSession* ShelfSessions::For(const ShelfDisc& disc, ShelfDiscAnswer* instead) {
  for (const auto& s : open_) {
    if (s->Location() == disc.Location) return s.get();
  }
  std::string problem;
  ShelfDiscStatus status = ShelfDiscStatus::NotOpened;
  auto session = ShelfDiscSession::Open(disc, &problem, &status);
  if (!session) {
    *instead = ShelfDiscAnswer{status, {}, {problem}};
    return nullptr;
  }
  open_.push_back(std::move(session));
  return open_.back().get();
}

void ShelfSessions::Forget(const std::string& location) {
  std::erase_if(open_, [&](const auto& s) { return s->Location() == location; });
}

}  // namespace quarnex
