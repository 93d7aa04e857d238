// The catalog as a whole on arbitrary index files (input format in
// catalog_input.hpp): what a person does with a disc, browsing, listing,
// searching, archive contents and virus reports, both through quarnex-cli
// in-process and through the core directly. A damaged disc may end an
// operation with the fatal read error; anything else it does must be sane.
// fuzz_catalog --make-corpus=DIR writes the seed corpus into DIR and exits.
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "actions/archive_dialogs.hpp"
#include "actions/archive_listing.hpp"
#include "actions/file_actions.hpp"
#include "actions/member_chain.hpp"
#include "platform/dos_unzip.hpp"
#include "browse/browse_list.hpp"
#include "browse/browse_window_state.hpp"
#include "browse/description_search.hpp"
#include "browse/file_find.hpp"
#include "browse/hyper_search_command.hpp"
#include "browse/memory_list_control.hpp"
#include "browse/virus_report.hpp"
#include "catalog/catalog_check.hpp"
#include "catalog/catalog_store.hpp"
#include "context/run_context.hpp"
#include "catalog_input.hpp"
#include "catalog_seeds.hpp"
#include "cli/cli_main.hpp"
#include "common/silent_ui.hpp"
#include "hypersearch/query_evaluation.hpp"
#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"

namespace {

using namespace quarnex;
namespace fs = std::filesystem;

// Per-input work stays small so that the fuzzer keeps its pace.
constexpr std::int32_t kMaxRecords = 300;
constexpr int kMaxDirs = 64;
constexpr std::size_t kMaxRefs = 6;
constexpr std::size_t kMaxWords = 6;

struct FatalRead {};
struct ProgramEnd {};

// Answers the search dialogs with the text of the current step; the end of
// the program unwinds instead of leaving the process.
class FuzzUi : public SilentUi {
 public:
  std::string answer;

  std::optional<std::string> InputLine(const std::string&, const std::string&, const std::string&,
                                       WindowId) override {
    return answer;
  }
  DialogResponse RunDialog(const DialogRequest& request) override {
    if (auto answer = AnswerHyperSearchDialog(request, this->answer, true)) return *answer;
    return SilentUi::RunDialog(request);
  }
  [[noreturn]] void EndProgram(int) override { throw ProgramEnd{}; }
};

struct Folders {
  fs::path disc;
  fs::path index;
  fs::path work;
};

// One disc folder per process, removed at exit; the files are rewritten for
// every input. The work folder is the current directory, empty, so that no
// local copy of an index file replaces the disc's.
const Folders& TheFolders() {
  // Never destroyed: the clean-up at exit still needs the path.
  static const Folders* const folders = [] {
    std::string pattern = (fs::temp_directory_path() / "fuzz_catalog.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* f = new Folders{pattern, fs::path(pattern) / kIndexFolderName, fs::path(pattern) / "work"};
    fs::create_directories(f->index);
    fs::create_directories(f->work);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(TheFolders().disc, ignored);
    });
    return f;
  }();
  return *folders;
}

// The copy folder of the archive dialogs, emptied before they run and after
// a step that a read error ended.
fs::path CopyFolder() { return TheFolders().work / "COPY"; }
void EmptyCopyFolder() {
  std::error_code ignored;
  fs::remove_all(CopyFolder(), ignored);
}

// The archives written for the archive dialogs go with their input, so that
// the disc folder holds the index and the work folder only.
void RemoveDiscFiles() {
  const Folders& f = TheFolders();
  std::error_code ec;
  std::vector<fs::path> others;
  for (fs::directory_iterator it(f.disc, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path() != f.index && it->path() != f.work) others.push_back(it->path());
  }
  for (const fs::path& p : others) fs::remove_all(p, ec);
}

void WriteDisc(const fuzz::CatalogInput& input) {
  const auto& files = input.files;
  const Folders& f = TheFolders();
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path path = f.index / fuzz::kCatalogFiles[i];
    if (!files[i]) {
      std::error_code ignored;
      fs::remove(path, ignored);
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(files[i]->data(), static_cast<std::streamsize>(files[i]->size()));
    if (!out) std::abort();
  }
}

// What the direct steps learnt of the disc, for the command lines.
struct Findings {
  std::string typed;                   // the input's search text
  int dirCount = 0;
  std::int32_t fileCount = 0;
  std::vector<int> dirs;               // directories worth listing
  std::vector<std::int32_t> refFiles;  // FileRecords with a RefNo
  std::vector<std::int32_t> refs;      // their RefNos
  std::vector<std::string> words;      // from the word table and the HyperCache
  std::vector<std::int32_t> hits;      // of the last HyperSearch
};

// The direct steps share one open catalog; a fatal read error ends the step
// and, as the program would start anew, the next step opens the disc again.
class Session {
 public:
  // checkedClean: CheckCatalog found nothing wrong, so no read may fail.
  Session(std::filesystem::path disc, std::filesystem::path work, bool checkedClean)
      : disc_(std::move(disc)), work_(std::move(work)), checkedClean_(checkedClean) {}

  template <class Step>
  void Run(Step&& step) {
    try {
      if (!run_) {
        run_ = std::make_unique<RunContext>(ui);
        run_->FatalIo = [](const IoError&) { throw FatalRead{}; };
        run_->Dos.MapDrive('D', disc_);
        run_->Dos.MapDrive('E', work_);
        run_->Dos.ChangeDirectory("E:\\");
        run_->Catalog.OpenCatalog('D');
      }
      if (run_->Catalog.IsCatalogOpen()) step(*run_);
    } catch (const FatalRead&) {
      if (checkedClean_) {
        std::fprintf(stderr, "a read failed on a catalog that check found nothing wrong with\n");
        std::abort();
      }
      // The program ends here: what the step left in the copy folder is
      // not the next input's.
      EmptyCopyFolder();
      run_.reset();
    } catch (const ProgramEnd&) {
      EmptyCopyFolder();
      run_.reset();
    }
  }

  FuzzUi ui;

 private:
  std::filesystem::path disc_;
  std::filesystem::path work_;
  std::unique_ptr<RunContext> run_;
  bool checkedClean_;
};

void ReadRecords(CatalogStore& store, Findings& found) {
  found.dirCount = store.DirCount();
  found.fileCount = store.FileRecordCount();
  const std::int32_t n = std::min(found.fileCount, kMaxRecords);
  FileRecord rec;
  for (std::int32_t i = 0; i < n; ++i) {
    store.ReadFileRecord(i, rec);
    if (rec.RefNo != 0 && found.refs.size() < kMaxRefs) {
      found.refFiles.push_back(i);
      found.refs.push_back(rec.RefNo);
    }
    store.LoadDescription(rec);
    const auto width = static_cast<std::uint16_t>(1 + i % 90);
    for (std::size_t lines = 0; lines <= kDescriptionBufferSize; ++lines) {
      const std::string line = store.NextDescriptionLine(width);
      if (line.size() > width) std::abort();
      if (line.empty()) break;
    }
  }
}

void ReadSortLists(CatalogStore& store, Findings& found) {
  std::vector<std::uint16_t> list;
  for (int d = 0; d < std::min(store.DirCount(), kMaxDirs); ++d) {
    for (int method = kSortByName; method <= kSortByDate; ++method) {
      store.ReadSortList(d, method, list);
      if (list.size() != store.SortListLength(d, method)) std::abort();
    }
    if (store.SortListLength(d, kSortByName) != 0 && found.dirs.size() < 3) found.dirs.push_back(d);
  }
}

void WalkCategories(CatalogStore& store, Findings& found) {
  const CategoryTree& tree = store.Categories();
  for (const MainCategory& main : tree.Mains) {
    for (const SubCategory& sub : main.Subs) {
      if (tree.CategoryLabel(sub.DirNo).empty() || !tree.HasCategory(sub.DirNo)) std::abort();
      (void)store.Directory(sub.DirNo).Path.size();
    }
  }
  if (const auto first = tree.FirstCategoryDir()) found.dirs.insert(found.dirs.begin(), *first);
}

void CheckListing(BrowseList& list, const MemoryListControl& control) {
  if (control.LineCount() != list.LineCount()) std::abort();
  FileRecord rec;
  for (int i = 1; i <= list.LineCount(); ++i) {
    if (list.FormatLine(i, rec, true, true).size() > kMaxLineLength) std::abort();
  }
}

void BrowseDirectories(RunContext& run, FuzzUi& ui, const Findings& found) {
  MemoryListControl control(78);
  BrowseList list(run, ui, control);
  int method = kSortByName;
  for (const int dir : found.dirs) {
    list.LoadDirectory(method, dir, method != kSortBySize);
    CheckListing(list, control);
    method = method % kSortByDate + 1;
  }
  // A narrower window wraps the descriptions anew.
  control.SetChars(20);
  list.RebuildLines();
  CheckListing(list, control);
  if (list.LineCount() > 0) list.SetSelection(list.LineCount() - 1);
}

void CollectWords(CatalogStore& store, Findings& found) {
  const std::int64_t count = store.Header().WordCount;
  WordEntry entry;
  for (std::size_t k = 0; k < kMaxWords && count > 0; ++k) {
    const std::int64_t n = 1 + static_cast<std::int64_t>(k) * (count - 1) / static_cast<std::int64_t>(kMaxWords - 1);
    store.ReadWordEntry(static_cast<std::int32_t>(n), entry);
    if (!entry.Word.empty()) found.words.push_back(entry.Word);
  }
  if (store.HasHyperCache()) {
    for (const int j : {1, 512, 1023}) {
      const HyperCacheEntry e = store.ReadHyperCacheEntry(j);
      if (!e.Word.empty()) found.words.push_back(e.Word);
    }
  }
}

std::string Word(const Findings& found, std::size_t k) {
  return found.words.empty() ? std::string("GAME") : found.words[k % found.words.size()];
}

// A word as a command-line operand: quarnex-cli takes one that starts with
// "-" for an option.
std::string Operand(const std::string& text) { return text.empty() || text.front() == '-' ? "GAME" : text; }
std::string OperandWord(const Findings& found, std::size_t k) { return Operand(Word(found, k)); }

void HyperQueries(CatalogStore& store, Findings& found) {
  if (!store.Features().HyperSearch) return;
  const std::string queries[] = {Word(found, 0), Word(found, 1) + " OR " + Word(found, 2),
                                 "(" + Word(found, 3) + " OR " + Word(found, 4) + ") AND " + Word(found, 5),
                                 Word(found, 6) + " AND " + Word(found, 7), found.typed};
  auto result = std::make_unique<HyperRefBuffer>();
  for (const std::string& q : queries) {
    const std::uint16_t n = RunHyperQuery(store, q, *result).Count;
    if (n > kMaxListLength) std::abort();
    if (n > 0) found.hits.assign(result->begin(), result->begin() + n);
  }
}

void Searches(RunContext& run, FuzzUi& ui, const Findings& found) {
  MemoryListControl control(60);
  BrowseList list(run, ui, control);
  BrowseWindowState window;
  for (const std::string& pattern : {std::string("*.*"), found.typed}) {
    ui.answer = pattern;
    if (FileFind(list, window) == SearchOutcome::Listed) CheckListing(list, control);
  }
  for (const std::string& text : {Word(found, 0), found.typed}) {
    ui.answer = text;
    if (DescriptionSearch(list, window) == SearchOutcome::Listed) CheckListing(list, control);
  }
  for (const std::string& query : {Word(found, 1) + " OR " + Word(found, 0), found.typed}) {
    ui.answer = query;
    if (StartHyperSearch(list, window)) CheckListing(list, control);
  }
}

void Archives(CatalogStore& store, FuzzUi& ui, const Findings& found) {
  for (std::size_t i = 0; i < found.refs.size(); ++i) {
    const ArchiveListing listing = ListArchive(store, found.refs[i], found.hits);
    if (listing.Lines.size() > kMaxArchiveListLines || listing.LineRefs.size() != listing.Lines.size()) std::abort();
    std::vector<std::string> lines;
    FillVirusReport(store, found.refs[i], lines);
    (void)VirusScan(store, ui, kMainWindow, static_cast<std::uint16_t>(found.refFiles[i]));
  }
}

// A window of the archive dialogs without a screen: it keeps what the
// presenter sets, so that the person's steps can be replayed.
class FuzzView : public WindowView {
 public:
  WindowId Id() const override { return 77; }
  void SetCaption(const std::string&) override {}
  std::string Text(int control) const override { return control == kArchiveAct ? act : std::string(); }
  void SetText(int control, const std::string& text) override {
    if (control == kArchiveAct) act = text;
  }
  void SetHostText(int, const std::string&) override {}
  bool IsChecked(int) const override { return false; }
  void SetChecked(int, bool) override {}
  void SetEnabled(int, bool) override {}
  void SetFocus(int) override {}
  void SetItems(int, const std::vector<std::string>& lines) override { items = lines; }
  int Selection(int) const override { return selection; }
  void SetSelection(int, int index) override { selection = index; }
  void Repaint() override {}
  void StartTimer(int, int) override {}
  void StopTimer(int) override {}
  void Close(int) override { closed = true; }

  std::vector<std::string> items;
  std::string act;
  int selection = -1;
  bool closed = false;
};

// Viewers and programs that only check what they are handed: a readable
// path, and for members one inside the work folder.
class FuzzActions : public ActionViewers, public ExternalPrograms {
 public:
  void ViewGif(std::string_view p) override { Check(p); }
  void ViewBmp(std::string_view p) override { Check(p); }
  void PlayWav(std::string_view p) override { Check(p); }
  void PlayVoc(std::string_view p) override { Check(p); }
  void OpenTextReader(std::string_view p) override { Check(p); }
  void RunExternal(std::string_view, std::string_view p, bool) override { Check(p); }
  void PlayGlFile(std::string_view p, bool) override { Check(p); }

 private:
  static void Check(std::string_view p) {
    if (p.size() < 3 || p[1] != ':') std::abort();
  }
};

// The built-in UNZIP itself, checked on the way in: every name it gets is a
// plain file name and every destination the work folder; and on the way
// out: whatever it wrote lies there.
class FuzzUnzip : public UnzipRunner {
 public:
  fs::path work;
  UnzipResult Run(const UnzipRequest& request) override {
    if (request.destination != work) std::abort();
    for (const std::string& name : request.names) {
      if (!IsPlainDosFileName(name)) std::abort();
    }
    UnzipResult result = UnzipMembers(request);
    for (const fs::path& file : result.written) {
      if (file.parent_path() != work) std::abort();
    }
    return result;
  }
};

// A real ZIP of the members the catalog lists for an archive, nested ones
// as ZIPs of their own members, so that acting on a member goes through
// the extraction for real. Names that no ZIP can hold are left out.
std::string ZipOfMembers(CatalogStore& store, std::int32_t firstChildRef, RefSet& passed, int depth, int& budget) {
  const fs::path file = TheFolders().disc / ("zip" + std::to_string(depth) + ".tmp");
  int error = 0;
  // Discarded if a read error ends the walk.
  std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error),
                                                  [](zip_t* z) { zip_discard(z); });
  zip_t* za = archive.get();
  if (za == nullptr) return {};
  std::vector<std::string> contents;  // kept until the archive is written
  contents.reserve(64);
  MemberChain chain(store, firstChildRef, passed);
  std::int32_t refNo = 0;
  RefRecord member;
  // At most 64 members in all, so that an input's zips stay small; the
  // strings never move while libzip holds them (reserved, never grown past).
  while (contents.size() < 64 && budget > 0 && chain.Next(refNo, member)) {
    --budget;
    if (member.Name.empty()) continue;
    const bool nested = member.FirstChildRef != 0 && depth < 3;
    contents.push_back(nested ? ZipOfMembers(store, member.FirstChildRef, passed, depth + 1, budget)
                              : "member " + member.Name + "\r\n");
    zip_source_t* source = zip_source_buffer(za, contents.back().data(), contents.back().size(), 0);
    if (source != nullptr && zip_file_add(za, member.Name.c_str(), source, ZIP_FL_ENC_RAW) < 0) zip_source_free(source);
  }
  std::string bytes;
  if (zip_close(za) == 0) {
    (void)archive.release();
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  fs::remove(file, ignored);
  return bytes;
}

void ArchiveDialogs(CatalogStore& store, FuzzUi& ui, const Findings& found) {
  const fs::path copy = CopyFolder();
  std::error_code ec;
  EmptyCopyFolder();
  fs::create_directories(copy, ec);
  Settings settings;
  settings.DriveIndex = 1;
  settings.CopyPath.Assign("E:\\COPY\\");
  FuzzActions viewers;
  FuzzUnzip unzip;
  unzip.work = copy / "0ZIPTEMP";
  FileActions actions(ActionServices{ui, store.Machine().Dos, settings, store, viewers, viewers, unzip,
                                     [](const fs::path&) -> std::int64_t { return 1 << 20; }});
  for (std::size_t i = 0; i < found.refs.size(); ++i) {
    const auto recNo = static_cast<std::uint16_t>(found.refFiles[i]);
    FileRecord rec;
    store.ReadFileRecord(recNo, rec);
    actions.PerformBrowseAction(BrowseOrigin{kMainWindow, found.hits}, recNo, rec);
    actions.ShowArchiveInfo(kMainWindow, recNo);
    // The disc archive exists (not a ZIP), so the member actions get as far
    // as the walk up the tree and the name checks.
    // The archive's folders first: the disc folder holds only the index.
    const std::string full = actions.FullPath(rec);
    for (std::size_t at = full.find('\\', 3); at != std::string::npos; at = full.find('\\', at + 1)) {
      if (const auto folder = store.Machine().Dos.ResolveForCreate(full.substr(0, at))) {
        if (folder->string().rfind(TheFolders().disc.string(), 0) != 0) std::abort();
        fs::create_directory(*folder, ec);
      }
    }
    if (const auto host = store.Machine().Dos.ResolveForCreate(full)) {
      if (host->string().rfind(TheFolders().disc.string(), 0) != 0) std::abort();
      RefRecord top;
      store.ReadRefRecord(found.refs[i], top);
      RefSet passed{found.refs[i]};
      int budget = 64;
      std::ofstream(*host, std::ios::binary) << ZipOfMembers(store, top.FirstChildRef, passed, 0, budget);
    }
    ArchiveContentsPresenter dialog(actions, store, ui, found.refs[i], found.hits);
    FuzzView view;
    dialog.OnOpen(view);
    for (int line = -1; line < static_cast<int>(view.items.size()) && line < 24; ++line) {
      view.selection = line;
      dialog.OnControl(view, kArchiveList, ControlEvent::SelectionChanged);
      if (view.act.size() > kArchiveActCaptionLength) std::abort();
      dialog.OnCommand(view, kArchiveAct);
      if (fs::exists(fs::symlink_status(unzip.work, ec))) std::abort();  // the work folder is always cleared
    }
    dialog.OnCommand(view, kArchiveExit);
    if (!view.closed) std::abort();
    MemberTotals totals = CountDirectMembers(store, recNo, rec);
    if (totals.count < 0) std::abort();
  }
}

// Each quarnex-cli run opens the disc anew, which is most of its cost: an
// input runs a few of the commands, chosen by its size.
void RunCommands(const Findings& found, std::size_t pick) {
  const std::string disc = TheFolders().disc.string();
  const std::string rec = std::to_string(found.refFiles.empty() ? 0 : found.refFiles.front());
  const std::string dir = std::to_string(found.dirs.empty() ? 0 : found.dirs.front());
  std::string hits;
  for (std::size_t i = 0; i < found.hits.size() && i < 8; ++i) hits += (i ? "," : "") + std::to_string(found.hits[i]);
  const std::vector<std::vector<std::string>> commands = {
      {"info"},
      {"categories"},
      {"list", dir, "--sort", "3", "--descending", "--columns", "7", "--chars", "40"},
      {"find", "*.*", "--recnos"},
      {"find", Operand(found.typed)},
      {"descsearch", OperandWord(found, 2)},
      {"hyper", OperandWord(found, 0) + " OR " + Word(found, 3), "--refs"},
      {"hyper", OperandWord(found, 1), "--first50"},
      {"hyper", Operand(found.typed), "--chars", "30"},
      {"zipview", rec, "--hits", hits},
      {"virus", rec},
      {"path", rec},
      {"check"},
  };
  // The commands whose operand is the input's own text may refuse it as bad
  // usage: too long for its field, or with a character CP437 does not hold.
  const auto typedOperand = [&](const std::vector<std::string>& command) {
    return std::find(command.begin(), command.end(), Operand(found.typed)) != command.end() && !found.typed.empty();
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& command = commands[(pick + 3 * k) % commands.size()];
    std::vector<std::string> args = {"--disc", disc};
    args.insert(args.end(), command.begin(), command.end());
    std::ostringstream out, err;
    const int code = cli::RunCli(args, out, err);
    if (code != cli::kExitOk && code != cli::kExitFailure && !(code == cli::kExitUsage && typedOperand(command))) {
      std::fprintf(stderr, "exit %d\n%s\n", code, err.str().c_str());
      for (const auto& a : command) std::fprintf(stderr, "[%s]\n", a.c_str());
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // libFuzzer leaves flags that start with "--" alone.
  const std::string flag = "--make-corpus=";
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    if (arg.rfind(flag, 0) == 0) std::exit(fuzz::WriteSeeds(arg.substr(flag.size())) ? 0 : 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Folders& folders = TheFolders();
  const fuzz::CatalogInput input = fuzz::SplitCatalogInput(data, size);
  RemoveDiscFiles();
  EmptyCopyFolder();
  WriteDisc(input);

  // Whatever the bytes, check lists problems and never fails itself.
  CatalogPaths paths;
  paths.BuildFor('D');
  DosSystem dos;
  dos.MapDrive('D', folders.disc);
  const bool clean = CheckCatalog(dos, paths).Clean();

  Findings found;
  found.typed = input.typed;
  {
    Session session(folders.disc, folders.work, clean);
    session.Run([&](RunContext& r) { ReadRecords(r.Catalog, found); });
    session.Run([&](RunContext& r) { ReadSortLists(r.Catalog, found); });
    session.Run([&](RunContext& r) { WalkCategories(r.Catalog, found); });
    session.Run([&](RunContext& r) { BrowseDirectories(r, session.ui, found); });
    session.Run([&](RunContext& r) { CollectWords(r.Catalog, found); });
    session.Run([&](RunContext& r) { HyperQueries(r.Catalog, found); });
    session.Run([&](RunContext& r) { Searches(r, session.ui, found); });
    session.Run([&](RunContext& r) { Archives(r.Catalog, session.ui, found); });
    session.Run([&](RunContext& r) { ArchiveDialogs(r.Catalog, session.ui, found); });
  }
  // quarnex-cli installs its own handler for each command.
  RunCommands(found, size);
  return 0;
}
