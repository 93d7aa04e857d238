#pragma once
// The file actions as the desktop program runs them: the viewers' entry
// points behind ActionViewers, external programs through the runner port,
// the "Please Wait" window, UNZIP on a thread of its own, and the Qt views
// of RWZIPVIEW (its list in ListFont, made from BrowseFont).
#include <QFont>
#include <QWidget>
#include <memory>
#include <optional>

#include "actions/file_actions.hpp"
#include "actions/qt/threaded_unzip.hpp"
#include "viewers/program_runner_port.hpp"
#include "viewers/qt/viewer_entry_points.hpp"

namespace quarnex::qt {

class QtUi;

class DesktopViewers : public ActionViewers {
 public:
  explicit DesktopViewers(ViewerHost& host) : host_(host) {}
  void ViewGif(std::string_view path) override { ViewGifInternally(host_, path); }
  void ViewBmp(std::string_view path) override { ShowBitmapFile(host_, path); }
  void PlayWav(std::string_view path) override { PlayWaveFile(host_, path); }
  void PlayVoc(std::string_view path) override { PlayVocFile(host_, path); }
  void OpenTextReader(std::string_view path) override { qt::OpenTextReader(host_, path); }

 private:
  ViewerHost& host_;
};

// Configured viewers and the GL player through the runner port: the
// program part of the command is found through the DOS layer, started with
// the command's fixed arguments and the file in the file's own folder.
class PortPrograms : public ExternalPrograms {
 public:
  PortPrograms(UiSeam& ui, DosSystem& dos, ProgramRunnerPort& runner) : ui_(ui), dos_(dos), runner_(runner) {}
  void RunExternal(std::string_view command, std::string_view filePath, bool wait) override;
  void PlayGlFile(std::string_view filePath, bool wait) override;

 private:
  UiSeam& ui_;
  DosSystem& dos_;
  ProgramRunnerPort& runner_;
};

// Starts a program through QProcess and waits in a local event loop.
class QProcessRunnerPort : public ProgramRunnerPort {
 public:
  RunOutcome RunAndWait(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                        const std::filesystem::path& workingDirectory) override;
};

class PleaseWait : public WaitWindow {
 public:
  explicit PleaseWait(QWidget* owner);
  ~PleaseWait() override;
  void Show(const std::string& caption, const std::string& text) override;
  void Close() override;

 private:
  QWidget* owner_;
  QWidget* window_ = nullptr;
};

// ListFont: BrowseFont as a Qt font, always of fixed pitch when it asks for one.
QFont ListFont(const LogFont& browseFont);

// RWZIPVIEW, ARCINFO and ZIPINFO come from their templates; RWZIPVIEW's
// list gets the browse font.
void RegisterArchiveViews(QtUi& ui, const Settings& settings);

// Everything the desktop's file actions need, built once per run.
// runner: the program runner for external programs; without one they go
// through the viewers' runner port (always waited for).
struct DesktopActions {
  DesktopActions(QtUi& ui, DosSystem& dos, Settings& settings, CatalogStore& store, ViewerHost& host,
                 ProgramRunner* runner = nullptr);
  DesktopViewers viewers;
  PortPrograms portPrograms;
  std::optional<RunnerPrograms> runnerPrograms;
  ThreadedUnzip unzip;
  PleaseWait wait;
  FileActions actions;
};

}  // namespace quarnex::qt
