#pragma once
// The desktop program's objects as quarnex's main builds them, in process:
// the Qt seam, the shell run on a fresh home, the browse windows with a
// directory picker that the test steers, the main frame and its window.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "browse/browse_window.hpp"
#include "browse/qt/browse_window_view.hpp"
#include "platform/drive_map.hpp"
#include "platform/fatal_io.hpp"
#include "shell/main_frame.hpp"
#include "shell/qt/main_window.hpp"
#include "ui/qt/help_window.hpp"
#include "ui/qt/qt_ui.hpp"
#include "settings/settings.hpp"
#include "shell/start_up.hpp"

namespace quarnex::test {

class BrowseRun {
 public:
  BrowseRun(const std::filesystem::path& home, const std::filesystem::path& disc)
      : run(ui, StartOptions{home, disc}),
        windows(BrowseEnvironment{run.Run(), run.Context().ui,
                                  [this](WindowId owner, std::int16_t current) {
                                    picks.emplace_back(owner, current);
                                    if (pickAnswers.empty()) return LargestDirectory();
                                    const std::int16_t dir = pickAnswers.front();
                                    pickAnswers.pop_front();
                                    return dir;
                                  },
                                  {}, {}, [] { return qt::PrimaryScreenSize(); }, {}}) {
    run.Run().FatalIo = [this](const IoError& error) { ReportFatalIo(ui, error); };
    PrepareRun(run.Context());
    qt::InstallBrowseViews(ui);
    frame = std::make_unique<MainFrame>(run.Context());
    window = std::make_unique<qt::MainWindow>(*frame);
    ui.SetMainWindow(window.get());
    frame->SetBrowseWindowFactory([this] { windows.Add(kMainWindow); });
    window->show();
  }
  ~BrowseRun() {
    window.reset();
    frame.reset();
  }

  // The directory with the most files: what the person picks here.
  std::int16_t LargestDirectory() {
    int best = 0;
    for (int d = 0; d < run.Store().DirCount(); ++d) {
      if (run.Store().SortListLength(d, 1) > run.Store().SortListLength(best, 1)) best = d;
    }
    return static_cast<std::int16_t>(best);
  }

  // The views of the open browse windows, in order of opening.
  std::vector<qt::BrowseWindowView*> Views() const {
    std::vector<qt::BrowseWindowView*> views;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* v = qobject_cast<qt::BrowseWindowView*>(w); v != nullptr && v->isVisible()) views.push_back(v);
    }
    std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->Id() < b->Id(); });
    return views;
  }

  qt::QtUi ui;
  ShellRun run;
  quarnex::Settings& Settings() { return run.Run().Settings; }
  DosSystem& Dos() { return run.Run().Dos; }
  BrowseWindows windows;
  std::deque<std::int16_t> pickAnswers;
  std::vector<std::pair<WindowId, std::int16_t>> picks;
  // The topic the seam's help window shows, "" while there is none.
  std::string HelpPage() const {
    const qt::HelpWindow* help = ui.Help();
    return help != nullptr && help->isVisible() ? help->CurrentPage().toString().toStdString() : std::string();
  }
  static std::string TopicPage(int context) { return qt::HelpWindow::TopicUrl(context).toString().toStdString(); }
  std::unique_ptr<MainFrame> frame;
  std::unique_ptr<qt::MainWindow> window;
};

// Acts on top-level windows as they appear, also inside the nested loops of
// modal dialogs and progress displays: each step waits for a visible window
// of its title, then runs once. The timer fires on every pass of any loop.
class WindowScript : public QObject {
 public:
  struct Step {
    QString title;
    std::function<void(QWidget*)> act;
    bool optional = false;  // a progress display that may come and go between two passes
    std::function<bool(QWidget*)> match;
  };

  WindowScript() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }

  void Then(const QString& title, std::function<void(QWidget*)> act, bool optional = false,
            std::function<bool(QWidget*)> match = {}) {
    steps_.push_back(Step{title, std::move(act), optional, std::move(match)});
  }
  bool Done() const { return steps_.empty(); }
  std::vector<QString> seen;
  // Modal windows that no step expected: closed after a while so the test
  // fails instead of waiting for ever.
  std::vector<QString> unexpected;

 private:
  void Poll() {
    if (busy_) return;
    QWidget* modal = QApplication::activeModalWidget();
    const bool expected = modal != nullptr && !steps_.empty() && modal->windowTitle() == steps_.front().title;
    if (modal != nullptr && !expected) {
      if (!stray_.isValid() || strayWidget_ != modal) {
        stray_.start();
        strayWidget_ = modal;
      } else if (stray_.elapsed() > 8000) {
        unexpected.push_back(modal->windowTitle());
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        stray_.invalidate();
      }
    } else {
      stray_.invalidate();
    }
    if (steps_.empty()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->windowTitle() != steps_.front().title) continue;
      if (steps_.front().match && !steps_.front().match(w)) continue;
      Step step = std::move(steps_.front());
      steps_.pop_front();
      seen.push_back(step.title);
      busy_ = true;
      step.act(w);
      busy_ = false;
      return;
    }
    // An optional step whose window is not there lets the next one look too.
    if (steps_.size() > 1 && steps_.front().optional) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == steps_[1].title && (!steps_[1].match || steps_[1].match(w))) {
          steps_.pop_front();
          return;
        }
      }
    }
  }

  QTimer timer_;
  QElapsedTimer stray_;
  QPointer<QWidget> strayWidget_;
  std::deque<Step> steps_;
  bool busy_ = false;
};

// Runs fn from the event loop, once the current handler has returned (a
// click that opens a modal dialog must not run inside the script's step).
inline void Later(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

}  // namespace quarnex::test
