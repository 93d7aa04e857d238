#pragma once
// The UI seam on Qt widgets: message boxes, the one-line input dialog,
// dialog templates, StandBy and progress windows that repaint while the
// core works, Save As, folder choice, help, presenter-driven dialogs and
// modeless windows, and the end of the program.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/ui_seam.hpp"
#include "platform/drive_map.hpp"

class QDialog;

namespace quarnex::qt {

class HelpWindow;
class WaitWindow;

class QtUi : public UiSeam {
 public:
  static constexpr std::size_t kInputLineLength = 255;

  // Out of line: members of types only the source file sees.
  QtUi();
  ~QtUi() override;

  // The main window is window 0, the owner of what names no other.
  void SetMainWindow(QWidget* window);
  // Every window but the main window, as the main window goes.
  void CloseAllWindows();
  QWidget* WidgetOf(WindowId id) const;

  // The one modal loop of the program: the dialog runs until it ends, a
  // window of the seam meanwhile (the owner of what it opens). `id` is the
  // window id a view was built with; kNoWindow hands out a new one.
  int Exec(QDialog& dialog, WindowId id = kNoWindow);
  // Whether the seam opened this window and knows it: its windows and
  // dialogs, progress displays and the help.
  bool Knows(const QWidget* window) const;

  // The help window, built when help is first asked for (most runs never
  // need it, and its browser is a good part of a start's cost); nullptr
  // before.
  HelpWindow* Help() const { return help_.get(); }

  // A view for a resource that has no dialog template (a picture viewer, the
  // text reader, the sound player) or needs more than one: the factory
  // builds a top-level widget owned by `owner` that implements WindowView
  // (and the presenter's own view interface) for the presenter, calls OnOpen
  // before it shows, and OnClosed once when it goes; nullptr when the window
  // closed at once. OpenWindow shows it; RunModal runs it, a QDialog, until
  // it closes, and deletes it.
  using ViewFactory = std::function<QWidget*(QWidget* owner, WindowId id, WindowPresenter& presenter,
                                             const WindowRequest& request)>;
  void RegisterView(ResourceId resource, ViewFactory factory) { views_[resource] = std::move(factory); }
  bool HasView(ResourceId resource) const { return views_.count(resource) != 0; }

  // What runs before the program ends from inside the core.
  void SetBeforeEnd(std::function<void()> hook) { beforeEnd_ = std::move(hook); }

  int ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> InputLine(const std::string& caption, const std::string& prompt,
                                       const std::string& initial, WindowId owner) override;
  DialogResponse RunDialog(const DialogRequest& request) override;
  ProgressId OpenProgress(ResourceId resource, const std::string& caption, const std::string& text,
                          WindowId owner) override;
  void SetProgressText(ProgressId id, int controlId, const std::string& text) override;
  void CloseProgress(ProgressId id) override;
  ProgressId OpenCancellableProgress(const CancellableProgress& request) override;
  bool ProgressCancelled(ProgressId id) override;
  // The display's window (nullptr once closed), for tests of the view.
  QWidget* ProgressWidget(ProgressId id) const;
  // How long a step that may be stopped runs before its display shows; an
  // end-to-end run sets 0 to see the display of a short copy.
  void SetProgressShowDelay(int milliseconds) { progressShowDelayMs_ = milliseconds; }
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialName,
                                          const DosSystem& dos, WindowId owner) override;
  std::optional<std::filesystem::path> PickFolder(const std::string& caption, const std::filesystem::path& start,
                                                  WindowId owner) override;
  std::optional<std::filesystem::path> PickDisc(const std::string& caption, const std::filesystem::path& start,
                                                WindowId owner) override;
  std::vector<std::filesystem::path> PickFiles(const std::string& caption, const std::string& filter,
                                               WindowId owner) override;
  void ShowHelp(int context) override;
  void ShowHelpIndex() override;
  void QuitHelp() override;
  int RunModal(const WindowRequest& request, WindowPresenter& presenter) override;
  WindowId OpenWindow(const WindowRequest& request, WindowPresenter& presenter) override;
  void CloseWindow(WindowId window) override;
  [[noreturn]] void EndProgram(int exitCode) override;

 private:
  std::map<WindowId, QPointer<QWidget>> windows_;
  WindowId nextWindow_ = 1;
  WindowId building_ = kNoWindow;  // the view a factory is building
  ProgressId AddProgress(WaitWindow* window);
  std::map<ProgressId, QPointer<WaitWindow>> progress_;
  ProgressId nextProgress_ = 1;
  int progressShowDelayMs_ = kProgressShowDelayMs;
  std::map<ResourceId, ViewFactory> views_;
  HelpWindow& HelpNow();
  std::unique_ptr<HelpWindow> help_;
  std::function<void()> beforeEnd_;
};

}  // namespace quarnex::qt
