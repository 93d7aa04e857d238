// The listing commands run the browse presenters themselves, with a UI seam
// that answers their dialogs from the command line, so that what they print
// is what a browse window would show.
#include "cli/commands_browse.hpp"

#include <cstdlib>
#include <optional>

#include "browse/browse_list.hpp"
#include "browse/description_search.hpp"
#include "browse/file_find.hpp"
#include "browse/hyper_search_command.hpp"
#include "browse/memory_list_control.hpp"
#include "common/text.hpp"
#include "browse/hyper_search_flow.hpp"
#include "cli/cli_main.hpp"
#include "cli/commands_hyper.hpp"
#include "cli/host_terms.hpp"
#include "common/forwarding_ui.hpp"
#include "settings/settings.hpp"

namespace quarnex::cli {
namespace {

struct ListingOptions {
  std::optional<std::string> operand;
  long long columns = kColumnSize | kColumnDate;
  long long chars = 80;
  long long sort = kSortByName;
  bool descending = false;
  bool recnos = false;
  bool refs = false;
  bool first50 = false;
};

// Reads the operand and the option values; the shape of the arguments was
// checked before. Returns 0, or the exit code of a usage error.
int ParseListingOptions(CliContext& ctx, const Arguments& args, ListingOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](long long min, long long max, long long& into, const char* what) {
      const auto number = ParseNumber(args[++i], min, max);
      if (!number) return ctx.Usage(a + " takes " + what + ", not " + args[i]);
      into = *number;
      return 0;
    };
    int code = 0;
    if (a == "--recnos") {
      o.recnos = true;
    } else if (a == "--columns") {
      code = value(0, 65535, o.columns, "a number from 0 to 65535 (1 size, 2 date, 4 path, added up)");
    } else if (a == "--chars") {
      // The list control is never narrower than nothing: chars is its width less 2.
      code = value(-2, 30000, o.chars, "a width from -2 to 30000");
    } else if (a == "--sort") {
      code = value(1, 3, o.sort, "1 (by name), 2 (by size) or 3 (by date)");
    } else if (a == "--descending") {
      o.descending = true;
    } else if (a == "--refs") {
      o.refs = true;
    } else if (a == "--first50") {
      o.first50 = true;
    } else {
      o.operand = a;
    }
    if (code != 0) return code;
  }
  return 0;
}

// Answers the dialogs of the browse commands as the command line asks and
// passes everything else to the console.
class AnsweringUi : public ForwardingUi {
 public:
  AnsweringUi(UiSeam& console, std::string answer, bool first50)
      : ForwardingUi(console), answer_(std::move(answer)), first50_(first50) {}

  std::optional<std::string> InputLine(const std::string&, const std::string&, const std::string&,
                                       WindowId) override {
    return answer_;
  }
  DialogResponse RunDialog(const DialogRequest& request) override {
    if (auto answer = AnswerHyperSearchDialog(request, answer_, first50_)) return *answer;
    return Inner().RunDialog(request);
  }

 private:
  std::string answer_;
  bool first50_;
};

// Everything one listing command needs, built on the open disc.
struct Listing {
  Listing(RunContext& run, UiSeam& ui, const ListingOptions& o) : control(static_cast<int>(o.chars)), list(run, ui, control) {
    // The columns are an option of this run.
    run.Settings.BrowseColumns = static_cast<std::uint16_t>(o.columns);
  }

  // The lines as the list control holds them: the text FormatLine gives.
  void Print(std::ostream& out, bool recnos) {
    for (int i = 1; i <= list.LineCount(); ++i) {
      if (recnos) {
        if (list.IsFileLine(i)) out << list.RecNo(i) << '\n';
      } else {
        out << TerminalText(control.Lines()[static_cast<std::size_t>(i - 1)]) << '\n';
      }
    }
  }

  // The files that have a line in the listing.
  std::size_t FilesShown() const {
    std::size_t files = 0;
    for (int i = 1; i <= list.LineCount(); ++i) files += list.IsFileLine(i) ? 1U : 0U;
    return files;
  }

  // What the 2000-line limit left out, on stderr.
  void NoteLineLimit(CliContext& ctx) const {
    if (list.LinesLeftOut() == 0) return;
    const std::size_t shown = FilesShown();
    std::string text = "showing the first " + std::to_string(list.LineCount()) + " of " +
                       std::to_string(list.LineCount() + list.LinesLeftOut()) + " lines (a listing holds at most " +
                       std::to_string(kMaxDisplayLines) + ")";
    if (list.FilesLeftOut() > 0) {
      text += "; " + std::to_string(list.FilesLeftOut()) + " of " + std::to_string(shown + list.FilesLeftOut()) +
              " files are left out";
    }
    ctx.Note(text);
  }

  MemoryListControl control;
  BrowseList list;
  BrowseWindowState window;
};

// find and descsearch: the presenter's own scan, which also counts what its
// 512-hit limit left out.
int RunSearch(CliContext& ctx, const Arguments& args,
              SearchOutcome (*search)(BrowseList&, BrowseWindowState&, std::size_t*), bool fileFind) {
  ListingOptions o;
  if (const int code = ParseListingOptions(ctx, args, o); code != 0) return code;
  const char* what = fileFind ? "PATTERN" : "TEXT";
  if (o.operand->empty()) return ctx.Usage(std::string(what) + " is empty");
  int exitCode = kExitOk;
  const auto typed = ctx.TypedText(*o.operand, what, kMaxPatternLength,
                                   fileFind ? "the File Find field" : "the Description Search field", &exitCode);
  if (!typed) return exitCode;
  ctx.OpenDisc();
  AnsweringUi ui(ctx.ui, *typed, false);
  Listing listing(ctx.run, ui, o);
  std::size_t total = 0;
  const SearchOutcome outcome = search(listing.list, listing.window, &total);
  if (outcome == SearchOutcome::NoHits && fileFind && typed->find('.') == std::string::npos) {
    ctx.Note("a pattern without a dot matches only names without an extension (DOS rules); try " + *o.operand +
             ".*");
  }
  if (outcome != SearchOutcome::Listed) return kExitFailure;
  listing.Print(ctx.out, o.recnos);

  const std::size_t kept = listing.FilesShown() + listing.list.FilesLeftOut();
  if (kept >= kMaxScanHits && total > kept) {
    ctx.Note("showing the first " + std::to_string(kept) + " of " + std::to_string(total) +
             " files (a search keeps at most " + std::to_string(kMaxScanHits) + ")");
  }
  listing.NoteLineLimit(ctx);
  return kExitOk;
}

}  // namespace

int CommandList(CliContext& ctx, const Arguments& args) {
  ListingOptions o;
  if (const int code = ParseListingOptions(ctx, args, o); code != 0) return code;
  const auto dirNo = ParseNumber(*o.operand, 0, 65535);
  if (!dirNo) return ctx.Usage("DIRNO must be a directory number, not " + *o.operand);
  CatalogStore& store = ctx.OpenDisc();
  if (*dirNo >= store.DirCount()) {
    return ctx.Fail("No directory " + *o.operand + " on this CD-ROM (it holds " + std::to_string(store.DirCount()) +
                    ").");
  }
  Listing listing(ctx.run, ctx.ui, o);
  listing.list.LoadDirectory(static_cast<int>(o.sort), static_cast<int>(*dirNo), !o.descending);
  listing.Print(ctx.out, o.recnos);
  listing.NoteLineLimit(ctx);
  return kExitOk;
}

int CommandFind(CliContext& ctx, const Arguments& args) { return RunSearch(ctx, args, FileFind, true); }

int CommandDescSearch(CliContext& ctx, const Arguments& args) {
  return RunSearch(ctx, args, DescriptionSearch, false);
}

int CommandHyperSearch(CliContext& ctx, const Arguments& args) {
  ListingOptions o;
  if (const int code = ParseListingOptions(ctx, args, o); code != 0) return code;
  int exitCode = kExitOk;
  const auto query = ctx.TypedText(*o.operand, "QUERY", kHyperSearchTextLength, "the HyperSearch field", &exitCode);
  if (!query) return exitCode;
  CatalogStore& store = ctx.OpenDisc();
  if (o.refs) return RunHyperRefs(store, *query, ctx.out, ctx.err);
  AnsweringUi ui(ctx.ui, *query, o.first50);
  Listing listing(ctx.run, ui, o);
  if (!StartHyperSearch(listing.list, listing.window)) return kExitFailure;
  listing.Print(ctx.out, o.recnos);
  // The flow does not tell what its caps cut; the same query again does.
  const std::string search = NormalizeSearchText(*query);
  HyperRefBuffer refs{};
  const HyperQueryResult rerun = RunHyperQuery(store, search, refs);
  if (const std::string notice = HyperLimitNotice(rerun.Limits, rerun.Count); !notice.empty()) ctx.err << notice << '\n';
  listing.NoteLineLimit(ctx);
  return kExitOk;
}

}  // namespace quarnex::cli
