// The browse window on Qt (offscreen) against the core alone, on a disc of
// 65,535 files with long descriptions, in the same run: opening a window on
// the largest directory, one resize re-wrap of its 2000-line listing, File
// Find and HyperSearch from the command to the filled list. Each line gives
// the Qt figure, the core figure on an in-memory list, and their ratio.
#include <QApplication>
#include <QListView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <iostream>
#include <unistd.h>
#include <vector>

#include "browse/browse_window.hpp"
#include "browse/file_find.hpp"
#include "browse/hyper_search_command.hpp"
#include "browse/memory_list_control.hpp"
#include "support/long_description.hpp"
#include "browse/qt/browse_window_view.hpp"
#include "common/forwarding_ui.hpp"
#include "common/silent_ui.hpp"
#include "browse/hyper_search_flow.hpp"
#include "context/run_context.hpp"
#include "platform/drive_map.hpp"
#include "shell/qt/qt_ui.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::bench {
namespace {

constexpr int kFiles = 65535;
constexpr int kDirectories = 255;
constexpr int kLargest = 4000;  // files of directory 0; the rest share the others
constexpr int kRuns = 5;

// The answers a person would give, the rest passed on.
class AnsweringUi : public ForwardingUi {
 public:
  using ForwardingUi::ForwardingUi;
  std::string pattern;
  std::string hyperWord;
  std::optional<std::string> InputLine(const std::string&, const std::string&, const std::string&,
                                       WindowId) override {
    return pattern;
  }
  DialogResponse RunDialog(const DialogRequest& request) override {
    if (request.resource == "HYPSRCH") return DialogResponse{kHypSrchOk, {{kHypSrchEdit, hyperWord}}};
    if (request.resource == "SRCHOVR") return DialogResponse{kOverflowAll, {}};
    return ForwardingUi::RunDialog(request);
  }
};

double Millis(const std::function<void()>& fn) {
  std::vector<double> runs;
  for (int i = 0; i < kRuns; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

void Report(const char* what, double qt, double core) {
  std::printf("%-44s qt %9.2f ms   core %9.2f ms   ratio %5.2f\n", what, qt, core, core > 0 ? qt / core : 0.0);
}

}  // namespace
}  // namespace quarnex::bench

int main(int argc, char** argv) {
  using namespace quarnex;
  using namespace quarnex::bench;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  const auto root = std::filesystem::temp_directory_path() / ("quarnex-bench-browse-qt-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "disc");
  std::filesystem::create_directories(root / "work");
  DiscDescription d;
  for (int i = 0; i < kDirectories; ++i) d.AddDirectory("\\DIR" + std::to_string(i) + "\\");
  for (int i = 0; i < kFiles; ++i) {
    const char* ext = i % 10 == 0 ? ".GIF" : i % 3 == 0 ? ".TXT" : ".ZIP";
    const int dir = i < kLargest ? 0 : 1 + i % (kDirectories - 1);
    // Names built piece by piece keep GCC 12's -Wrestrict quiet.
    std::string name = "F";
    name.append(std::to_string(i)).append(ext);
    std::string shortDesc = "Short description ";
    shortDesc.append(std::to_string(i));
    FileSpec& f = d.AddFile(static_cast<std::uint16_t>(dir), name, i, 0, shortDesc);
    f.LongDesc = LongDescription(i);
  }
  d.AddMainCategory("All");
  for (int i = 0; i < kDirectories; ++i) d.AddSubCategory(i, "Directory " + std::to_string(i));
  d.ExtractWords = false;
  // One word over the first 2048 files' own references.
  RawWordSpec word{"SHAREWARE", {}, {}};
  for (int r = 1; r <= 2048; ++r) word.Postings.push_back(r);
  d.RawWords = {word};
  if (const Status written = WriteDisc(d, root / "disc"); !written.Ok()) {
    std::cerr << "cannot write the disc: " << written.Message() << '\n';
    return 1;
  }
  SilentUi silent;
  qt::QtUi qtUi;
  AnsweringUi qtAnswers(qtUi);
  AnsweringUi coreAnswers(silent);
  // Two runs on the same disc, so that neither's caches serve the other.
  RunContext qtRun(qtAnswers);
  RunContext coreRun(coreAnswers);
  for (RunContext* run : {&qtRun, &coreRun}) {
    run->Dos.MapDrive('D', root / "disc");
    run->Dos.MapDrive('E', root / "work");
    run->Dos.ChangeDirectory("E:\\");
    run->Settings.DriveIndex = 1;
    run->Settings.BrowseColumns = kColumnSize | kColumnDate;
    run->Settings.BrowseFont = DefaultBrowseFont();
    run->Settings.DefaultSort = 1;
    run->Settings.SortAscending = 1;
    run->Settings.StartDirectory = 0;
    run->Catalog.OpenCatalog('D');
  }
  qtUi.UseDos(qtRun.Dos);
  CatalogStore& store = qtRun.Catalog;
  if (!store.IsCatalogOpen()) {
    std::cerr << "cannot open the disc\n";
    return 1;
  }
  qt::InstallBrowseViews(qtUi);
  auto owner = std::make_unique<QWidget>();
  qtUi.SetMainWindow(owner.get());
  BrowseEnvironment qtEnv{qtRun, qtAnswers, {}, {}, {}, [] { return ScreenSize{1280, 800}; }};
  BrowseWindows windows(qtEnv);
  MemoryListControl memory(84);
  BrowseList coreList(coreRun, coreAnswers, memory);
  BrowseWindowState coreState;

  // Opening a window on the largest directory (2000 lines).
  const double openQt = Millis([&] {
    windows.Add(kMainWindow);
    QApplication::processEvents();
  });
  const double openCore = Millis([&] {
    coreRun.DescLines.Clear();
    coreList.LoadDirectory(1, 0, true);
  });
  Report("open a browse window, largest directory", openQt, openCore);

  auto* view = qobject_cast<qt::BrowseWindowView*>(qtUi.WidgetOf(windows.Open().back()->Window()));
  BrowseWindow& window = *windows.Open().back();
  std::printf("  listing: %d lines (qt), %d lines (core)\n", window.List().LineCount(), coreList.LineCount());

  int step = 0;
  const double resizeQt = Millis([&] {
    view->resize(700 + ((++step % 2) != 0 ? 40 : 0), 320);
    QApplication::processEvents();
  });
  const double resizeCore = Millis([&] {
    memory.SetChars(84 + ((++step % 2) != 0 ? 6 : 0));
    coreList.RebuildLines();
  });
  Report("one resize re-wrap of 2000 lines (goal 16)", resizeQt, resizeCore);

  qtAnswers.pattern = coreAnswers.pattern = "*.GIF";
  const double findQt = Millis([&] {
    window.OnCommand(*view, kCmdFileFind);
    QApplication::processEvents();
  });
  const double findCore = Millis([&] { FileFind(coreList, coreState); });
  Report("File Find *.GIF, command to filled list", findQt, findCore);

  qtAnswers.hyperWord = coreAnswers.hyperWord = "SHAREWARE";
  const double hyperQt = Millis([&] {
    window.OnCommand(*view, kCmdHyperSearch);
    QApplication::processEvents();
  });
  const double hyperCore = Millis([&] { StartHyperSearch(coreList, coreState); });
  Report("HyperSearch (2048 refs, All), command to list", hyperQt, hyperCore);
  std::printf("  hyper listing: %d lines (qt), %d lines (core)\n", window.List().LineCount(), coreList.LineCount());

  // The views go before the presenters they report to.
  owner.reset();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
