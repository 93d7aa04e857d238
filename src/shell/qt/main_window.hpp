#pragma once
// The main window "QuarnScout": MAINMENU built from its table, the keys and
// menu events of context help, the help cursor, and the close check. Every
// decision is the presenter's (MainFrame). Clicks on the window manager's
// decorations (caption, boxes, borders) never reach a Qt window, so help
// contexts 500 to 504 live in the presenter only.
#include <QCursor>
#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <QList>

#include "shell/main_frame.hpp"
#include "ui/qt/command_menus.hpp"

class QMenu;

namespace quarnex::qt {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainFrame& frame);

  // The close check has been answered already (the desktop session asked).
  void SetCloseConfirmed() { closeConfirmed_ = true; }
  // Folders and disc images dropped on the window (their host paths).
  void SetDropHandler(std::function<void(const std::vector<std::string>&)> handler);
  // The menu action of a command, for tests.
  QAction* ActionOf(int command) const { return menus_->ActionOf(command); }
  // The Quarnex menu lists the recent discs after "Open Disc..." ("&1 /home/me/discs/a.iso").
  void RefreshRecentDiscs();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void Command(int command);
  void FollowHelpMode();

  MainFrame& frame_;
  std::optional<QCursor> helpCursor_;  // drawn when help mode first starts
  CommandMenus* menus_ = nullptr;
  QList<int> recentDiscs_;
  bool closeConfirmed_ = false;
  std::function<void(const std::vector<std::string>&)> dropHandler_;
  bool destroyed_ = false;
};

}  // namespace quarnex::qt
