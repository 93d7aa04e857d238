#include "shell/qt/disc_session.hpp"

#include <algorithm>

#include "browse/pick_directory.hpp"
#include "browse/qt/browse_window_view.hpp"
#include "common/cp437.hpp"

namespace quarnex::qt {

DiscSession::DiscSession(DiscServices& services, ShellContext& disc)
    : disc_(disc),
      ui_(services.ui),
      mainWindow_(services.mainWindow),
      browse_(BrowseEnvironment{
          disc.run, disc.ui,
          [&disc](WindowId owner, std::int16_t current) {
            return static_cast<std::int16_t>(PickDirectory(disc.ui, disc.run.Catalog.Categories(), owner, current));
          },
          // The browse windows' Action and Info reach the file actions, built below.
          [this](BrowseWindow& w, std::uint16_t recNo, const FileRecord& rec) {
            if (fileActions_ != nullptr) fileActions_->PerformBrowseAction({w.Window(), w.List().HyperHits()}, recNo, rec);
          },
          [this](BrowseWindow& w, std::uint16_t recNo) {
            if (fileActions_ != nullptr) fileActions_->ShowArchiveInfo(w.Window(), recNo);
          },
          [] { return PrimaryScreenSize(); }, [this] { return CaptionLabel(); }}),
      programRunner_(disc.run.Dos, services.ui, services.processes, services.dosbox),
      // The viewers' windows are this disc's while they are open.
      viewerHost_{services.ui, disc.run, services.temp, services.processes, services.mainWindow, services.pictconv,
                  services.audio, std::nullopt},
      desktop_(services.ui, disc.run.Dos, disc.run.Settings, disc.run.Catalog, viewerHost_, programRunner_) {
  fileActions_ = &desktop_.actions;
  browse_.SetColumnsChanged(services.columnsChanged);
}

DiscSession::~DiscSession() {
  // No view is left to call a presenter that goes now.
  CloseAll();
}

std::string DiscSession::CaptionLabel() {
  const auto disc = ContextDiscPath(disc_);
  if (disc != labelOf_) {
    labelOf_ = disc;
    std::size_t missing = 0;
    label_ = Utf8ToCp437Replacing(ContextDiscLabel(disc_), &missing);
  }
  return label_;
}

void DiscSession::AddBrowseWindow(std::optional<std::uint16_t> atFile) {
  BrowseWindow* added = atFile ? browse_.AddAtFile(*atFile, kMainWindow) : browse_.Add(kMainWindow);
  // Its view, until deleted: the archive windows it owns go with it, and
  // their presenters are this disc's.
  if (added != nullptr && added->IsOpen()) {
    QWidget* view = ui_.WidgetOf(added->Window());
    if (view != nullptr && view != mainWindow_) views_.emplace_back(view);
  }
}

bool DiscSession::AnyOpen() const {
  if (browse_.AnyOpen()) return true;
  // A window that is closed but not yet deleted still calls its presenter.
  const auto alive = [](const QPointer<QWidget>& w) { return !w.isNull(); };
  return std::any_of(views_.begin(), views_.end(), alive) || viewerHost_.windows.OpenCount() > 0;
}

void DiscSession::CloseAll() {
  for (BrowseWindow* w : browse_.Open()) ui_.CloseWindow(w->Window());
}

}  // namespace quarnex::qt
