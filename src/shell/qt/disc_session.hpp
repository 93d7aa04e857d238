#pragma once
// One open disc in the desktop program: its browse windows and the file
// actions behind them (viewers, players, archive windows, other programs),
// all on the disc's own run context. What every disc shares (the seam, the
// process launcher, the sound output, the temporary folder, the main window
// that owns the viewers) is the program's.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/program_runner.hpp"
#include "actions/qt/desktop_actions.hpp"
#include "actions/qt/process_runner.hpp"
#include "browse/browse_window.hpp"
#include "shell/open_discs.hpp"
#include "ui/qt/qt_ui.hpp"
#include "viewers/qt/viewer_entry_points.hpp"
#include "viewers/temp_folder.hpp"

namespace quarnex::qt {

struct DiscServices {
  QtUi& ui;
  ProcessRunner& processes;
  AudioOutput& audio;
  RunTempFolder& temp;
  QWidget* mainWindow;
  std::filesystem::path pictconv;
  std::optional<std::filesystem::path> dosbox;
  std::function<void()> columnsChanged;  // every disc's browse windows show a change of the columns
};

class DiscSession final : public DiscWindows {
 public:
  DiscSession(DiscServices& services, ShellContext& disc);
  ~DiscSession() override;
  DiscSession(const DiscSession&) = delete;
  DiscSession& operator=(const DiscSession&) = delete;

  void AddBrowseWindow(std::optional<std::uint16_t> atFile) override;
  // A browse window, or a viewer or text reader opened from one (archive
  // windows belong to their browse window and go with it).
  bool AnyOpen() const override;
  void CloseAll() override;
  void ShowColumnChange() override { browse_.ShowColumnChange(); }

 private:
  // The disc's label for captions (CP437), read again only when the context
  // shows another disc.
  std::string CaptionLabel();

  ShellContext& disc_;
  QtUi& ui_;
  QWidget* mainWindow_;
  std::vector<QPointer<QWidget>> views_;  // of the browse windows
  std::optional<std::filesystem::path> labelOf_;
  std::string label_;
  FileActions* fileActions_ = nullptr;
  BrowseWindows browse_;
  ProgramRunner programRunner_;
  ViewerHost viewerHost_;
  DesktopActions desktop_;
};

}  // namespace quarnex::qt
