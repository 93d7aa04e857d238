// The browse window on Qt (offscreen) against the core alone, on a disc of
// 65,535 files with long descriptions, in the same run: opening a window on
// the largest directory, one resize re-wrap of its 2000-line listing, File
// Find (a pattern that stops keeping at 512 hits and one of few hits) and
// HyperSearch from the command to the filled list. Each line gives the
// median Qt figure with its min and max, the core figure on an in-memory
// list, and the Qt figure as a ratio to a frame of 16 ms.
//
//   bench_browse_qt [--runs N] [--json]
// --json prints every run of every figure (milliseconds) as one JSON object.
#include <QApplication>
#include <QListView>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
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
#include "ui/qt/qt_ui.hpp"
#include "writer/catalog_writer.hpp"

namespace quarnex::bench {
namespace {

constexpr int kFiles = 65535;
constexpr int kDirectories = 255;
constexpr int kLargest = 4000;  // files of directory 0; the rest share the others
int runCount = 9;
constexpr double kFrameMs = 16.0;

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
    if (auto answer = AnswerHyperSearchDialog(request, hyperWord, false)) return *answer;
    return ForwardingUi::RunDialog(request);
  }
};

struct Figure {
  std::vector<double> runs;  // sorted
  double Median() const { return runs[runs.size() / 2]; }
};

Figure Millis(const std::function<void()>& fn) {
  Figure f;
  for (int i = 0; i < runCount; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    f.runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(f.runs.begin(), f.runs.end());
  return f;
}

bool json = false;
std::vector<std::pair<std::string, Figure>> figures;

void Report(const char* key, const char* what, const Figure& qt, const Figure& core) {
  figures.emplace_back(key, qt);
  if (json) return;
  std::printf("%-46s qt %8.2f ms (%.2f-%.2f)   core %8.2f ms   / frame %5.2f\n", what, qt.Median(), qt.runs.front(),
              qt.runs.back(), core.Median(), qt.Median() / kFrameMs);
}

void PrintJson() {
  std::printf("{");
  for (std::size_t i = 0; i < figures.size(); ++i) {
    std::printf("%s\"%s\": [", i == 0 ? "" : ", ", figures[i].first.c_str());
    for (std::size_t j = 0; j < figures[i].second.runs.size(); ++j) {
      std::printf("%s%.4f", j == 0 ? "" : ", ", figures[i].second.runs[j]);
    }
    std::printf("]");
  }
  std::printf("}\n");
}

}  // namespace
}  // namespace quarnex::bench

int main(int argc, char** argv) {
  using namespace quarnex;
  using namespace quarnex::bench;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--json") {
      json = true;
    } else if (a == "--runs" && i + 1 < argc) {
      runCount = std::max(1, std::atoi(argv[++i]));
    } else {
      std::cerr << "usage: bench_browse_qt [--runs N] [--json]\n";
      return 2;
    }
  }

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
  CatalogStore& store = qtRun.Catalog;
  if (!store.IsCatalogOpen()) {
    std::cerr << "cannot open the disc\n";
    return 1;
  }
  qt::InstallBrowseViews(qtUi);
  auto owner = std::make_unique<QWidget>();
  qtUi.SetMainWindow(owner.get());
  BrowseEnvironment qtEnv{qtRun, qtAnswers, {}, {}, {}, [] { return ScreenSize{1280, 800}; }, {}};
  BrowseWindows windows(qtEnv);
  MemoryListControl memory(84);
  BrowseList coreList(coreRun, coreAnswers, memory);
  BrowseWindowState coreState;

  // Opening a window on the largest directory (2000 lines).
  const Figure openQt = Millis([&] {
    windows.Add(kMainWindow);
    QApplication::processEvents();
  });
  const Figure openCore = Millis([&] {
    coreRun.DescLines.Clear();
    coreList.LoadDirectory(1, 0, true);
  });
  Report("open", "open a browse window, largest directory", openQt, openCore);

  auto* view = qobject_cast<qt::BrowseWindowView*>(qtUi.WidgetOf(windows.Open().back()->Window()));
  BrowseWindow& window = *windows.Open().back();
  if (!json) std::printf("  listing: %d lines (qt), %d lines (core)\n", window.List().LineCount(), coreList.LineCount());

  int step = 0;
  const Figure resizeQt = Millis([&] {
    view->resize(700 + ((++step % 2) != 0 ? 40 : 0), 320);
    QApplication::processEvents();
  });
  const Figure resizeCore = Millis([&] {
    memory.SetChars(84 + ((++step % 2) != 0 ? 6 : 0));
    coreList.RebuildLines();
  });
  Report("resize", "one resize re-wrap of 2000 lines", resizeQt, resizeCore);

  for (const auto& [key, pattern] : {std::pair{"find-gif", "*.GIF"}, std::pair{"find-few", "F1234?.*"}}) {
    qtAnswers.pattern = coreAnswers.pattern = pattern;
    const Figure findQt = Millis([&] {
      window.OnCommand(*view, kCmdFileFind);
      QApplication::processEvents();
    });
    const Figure findCore = Millis([&] { FileFind(coreList, coreState); });
    const std::string what = std::string("File Find ") + pattern + ", command to filled list";
    Report(key, what.c_str(), findQt, findCore);
  }

  qtAnswers.hyperWord = coreAnswers.hyperWord = "SHAREWARE";
  const Figure hyperQt = Millis([&] {
    window.OnCommand(*view, kCmdHyperSearch);
    QApplication::processEvents();
  });
  const Figure hyperCore = Millis([&] { StartHyperSearch(coreList, coreState); });
  Report("hyper", "HyperSearch (2048 refs, All), command to list", hyperQt, hyperCore);
  if (json) {
    PrintJson();
  } else {
    std::printf("  hyper listing: %d lines (qt), %d lines (core)\n", window.List().LineCount(), coreList.LineCount());
  }

  // The views go before the presenters they report to.
  owner.reset();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
