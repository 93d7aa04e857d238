// The shelf window (offscreen) on a shelf of DISCS discs of 65,535 files:
// from construction to the window shown and painted, each keystroke of find
// as you type to its first screen of hits once the names are in, and a File
// Find over every disc from the button to its last answer listed. Medians of
// RUNS runs with min and max, beside the goals.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shelf/qt/shelf_search_runner.hpp"
#include "shelf/qt/shelf_window.hpp"
#include "support/shelf_discs.hpp"
#include "ui/qt/qt_ui.hpp"

namespace {

void Report(const char* name, std::vector<double> times, double goal) {
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf("%-44s median %8.2f ms  (min %8.2f, max %8.2f)  goal < %5.0f ms  %s\n", name, median, times.front(),
              times.back(), goal, median < goal ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int discs = argc > 1 ? std::atoi(argv[1]) : 100;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (discs < 1 || runs < 1) {
    std::fprintf(stderr, "usage: bench_shelf_qt [DISCS] [RUNS]\n");
    return 2;
  }
  quarnex::bench::ShelfDiscs made(discs);
  std::printf("the shelf window on %d discs, %d runs each\n", discs, runs);

  quarnex::qt::QtUi ui;
  quarnex::qt::InstallShelfView(ui);
  std::vector<double> open;
  std::unique_ptr<quarnex::qt::ShelfSearchRunner> work;
  std::unique_ptr<quarnex::ShelfWindowPresenter> presenter;
  quarnex::qt::ShelfWindow* window = nullptr;
  for (int i = 0; i < runs; ++i) {
    // The last window and its work go first (a reading of names still
    // running ends with it).
    presenter.reset();
    work.reset();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    work = std::make_unique<quarnex::qt::ShelfSearchRunner>();
    presenter = std::make_unique<quarnex::ShelfWindowPresenter>(ui, *work, made.File(), quarnex::ShelfActions{});
    presenter->Show();
    QApplication::processEvents();
    open.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    window = dynamic_cast<quarnex::qt::ShelfWindow*>(ui.WidgetOf(presenter->Self()));
    if (window == nullptr) {
      std::fprintf(stderr, "bench_shelf_qt: the shelf window did not open\n");
      return 1;
    }
  }
  Report("open the shelf window", open, 100);

  QElapsedTimer names;
  names.start();
  while (!presenter->NamesReady()) QApplication::processEvents(QEventLoop::AllEvents, 50);
  std::printf("%-44s %8.0f ms (in the background)\n", "names of every disc read", static_cast<double>(names.elapsed()));

  std::vector<double> keys;
  for (int i = 0; i < runs; ++i) {
    window->FindField()->clear();
    for (const char* typed : {"F", "F0", "F00", "F001", "F0012", "F00123"}) {
      QElapsedTimer timer;
      timer.start();
      window->FindField()->setText(QString::fromLatin1(typed));
      QApplication::processEvents();
      keys.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  Report("a keystroke of find as you type", keys, 16);

  std::vector<double> search;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    window->SearchField()->setText(QStringLiteral("F0000*.*"));
    window->SearchButton()->click();
    while (presenter->IsSearching() || !window->SearchButton()->isEnabled()) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();
    search.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  Report("File Find over every disc, listed", search, 300);
  std::printf("  (%d result lines)\n", window->Results()->topLevelItemCount());
  return 0;
}
