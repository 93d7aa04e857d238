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
#include "cli/cli_main.hpp"
#include "cli/commands_hyper.hpp"
#include "cli/cp437.hpp"
#include "common/forwarding_ui.hpp"
#include "shell/settings.hpp"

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

enum OptionSet : unsigned { kListOptions = 1, kSortOptions = 2, kHyperOptions = 4 };

// Parses the operand and the options a command takes; false on bad usage.
bool ParseListingOptions(const Arguments& args, unsigned allowed, ListingOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](long long min, long long max, long long& into) {
      if (i + 1 >= args.size()) return false;
      const auto number = ParseNumber(args[++i], min, max);
      if (!number) return false;
      into = *number;
      return true;
    };
    if (a == "--recnos") {
      o.recnos = true;
    } else if (a == "--columns") {
      if (!value(0, 65535, o.columns)) return false;
    } else if (a == "--chars") {
      // The list control is never narrower than nothing: chars is its width less 2.
      if (!value(-2, 30000, o.chars)) return false;
    } else if ((allowed & kSortOptions) != 0 && a == "--sort") {
      if (!value(1, 3, o.sort)) return false;
    } else if ((allowed & kSortOptions) != 0 && a == "--descending") {
      o.descending = true;
    } else if ((allowed & kHyperOptions) != 0 && a == "--refs") {
      o.refs = true;
    } else if ((allowed & kHyperOptions) != 0 && a == "--first50") {
      o.first50 = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return false;
    } else if (!o.operand) {
      o.operand = a;
    } else {
      return false;
    }
  }
  return o.operand.has_value();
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
    if (request.resource == "HYPSRCH") return DialogResponse{kHypSrchOk, {{kHypSrchEdit, answer_}}};
    if (request.resource == "SRCHOVR") return DialogResponse{first50_ ? kOverflowFirst50 : kOverflowAll, {}};
    return Inner().RunDialog(request);
  }

 private:
  std::string answer_;
  bool first50_;
};

// The listing's columns for this run; the option is the program's, so it is
// put back afterwards.
class ColumnsForRun {
 public:
  explicit ColumnsForRun(long long columns) : saved_(CurrentSettings().BrowseColumns) {
    CurrentSettings().BrowseColumns = static_cast<std::uint16_t>(columns);
  }
  ~ColumnsForRun() { CurrentSettings().BrowseColumns = saved_; }
  ColumnsForRun(const ColumnsForRun&) = delete;
  ColumnsForRun& operator=(const ColumnsForRun&) = delete;

 private:
  std::uint16_t saved_;
};

// Everything one listing command needs, built on the open disc.
struct Listing {
  Listing(CatalogStore& store, UiSeam& ui, const ListingOptions& o)
      : columns(o.columns), control(static_cast<int>(o.chars)), list(store, ui, control, cache) {}

  void Print(std::ostream& out, bool recnos) {
    FileRecord rec;
    for (int i = 1; i <= list.LineCount(); ++i) {
      if (recnos) {
        if (list.IsFileLine(i)) out << list.RecNo(i) << '\n';
      } else {
        out << Cp437ToUtf8(list.FormatLine(i, rec, true, true)) << '\n';
      }
    }
  }

  ColumnsForRun columns;
  MemoryListControl control;
  // A cache of this run's own: descriptions of another disc opened in the
  // same process must not show up here.
  DescLineCache cache;
  BrowseList list;
  BrowseWindowState window;
};

int RunSearch(CliContext& ctx, const Arguments& args,
              SearchOutcome (*search)(BrowseList&, BrowseWindowState&)) {
  ListingOptions o;
  if (!ParseListingOptions(args, kListOptions, o) || o.operand->empty()) return kExitUsage;
  CatalogStore& store = ctx.OpenDisc();
  AnsweringUi ui(ctx.ui, *o.operand, false);
  Listing listing(store, ui, o);
  if (search(listing.list, listing.window) != SearchOutcome::Listed) return kExitFailure;
  listing.Print(ctx.out, o.recnos);
  return kExitOk;
}

}  // namespace

int CommandList(CliContext& ctx, const Arguments& args) {
  ListingOptions o;
  if (!ParseListingOptions(args, kListOptions | kSortOptions, o)) return kExitUsage;
  const auto dirNo = ParseNumber(*o.operand, 0, 65535);
  if (!dirNo) return kExitUsage;
  CatalogStore& store = ctx.OpenDisc();
  if (*dirNo >= store.DirCount()) {
    return ctx.Fail("No directory " + *o.operand + " on this CD-ROM (it holds " + std::to_string(store.DirCount()) +
                    ").");
  }
  Listing listing(store, ctx.ui, o);
  listing.list.LoadDirectory(static_cast<int>(o.sort), static_cast<int>(*dirNo), !o.descending);
  listing.Print(ctx.out, o.recnos);
  return kExitOk;
}

int CommandFind(CliContext& ctx, const Arguments& args) { return RunSearch(ctx, args, FileFind); }

int CommandDescSearch(CliContext& ctx, const Arguments& args) { return RunSearch(ctx, args, DescriptionSearch); }

int CommandHyperSearch(CliContext& ctx, const Arguments& args) {
  ListingOptions o;
  if (!ParseListingOptions(args, kListOptions | kHyperOptions, o)) return kExitUsage;
  CatalogStore& store = ctx.OpenDisc();
  if (o.refs) return RunHyperRefs(store, *o.operand, ctx.out, ctx.err);
  AnsweringUi ui(ctx.ui, *o.operand, o.first50);
  Listing listing(store, ui, o);
  if (!StartHyperSearch(listing.list, listing.window)) return kExitFailure;
  listing.Print(ctx.out, o.recnos);
  return kExitOk;
}

}  // namespace quarnex::cli
