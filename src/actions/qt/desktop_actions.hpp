#pragma once
// The file actions as the desktop program runs them: the viewers' entry
// points behind ActionViewers, external programs through the program runner,
// UNZIP on a thread of its own, and the Qt views
// of RWZIPVIEW (its list in ListFont, made from BrowseFont).
#include <QFont>
#include <QWidget>
#include <memory>
#include <optional>

#include "actions/file_actions.hpp"
#include "actions/qt/threaded_unzip.hpp"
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

// ListFont: BrowseFont as a Qt font, always of fixed pitch when it asks for one.
QFont ListFont(const LogFont& browseFont);

// RWZIPVIEW, ARCINFO and ZIPINFO come from their templates; RWZIPVIEW's
// list gets the browse font.
void RegisterArchiveViews(QtUi& ui, const Settings& settings);

// Everything the desktop's file actions need, built once per run.
// runner: the program runner for external programs and the GL player.
struct DesktopActions {
  DesktopActions(QtUi& ui, DosSystem& dos, Settings& settings, CatalogStore& store, ViewerHost& host,
                 ProgramRunner& runner);
  DesktopViewers viewers;
  RunnerPrograms programs;
  ThreadedUnzip unzip;
  FileActions actions;
};

}  // namespace quarnex::qt
