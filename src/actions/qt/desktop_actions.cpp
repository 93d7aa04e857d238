#include "actions/qt/desktop_actions.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QListWidget>

#include "actions/archive_dialogs.hpp"
#include "ui/qt/ui_text.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/template_window.hpp"
#include "ui/qt/logfont_qfont.hpp"
#include "viewers/qt/text_reader_window.hpp"

namespace quarnex::qt {

QFont ListFont(const LogFont& browseFont) {
  QFont font = LogFontToQFont(browseFont);
  // The columns line up only in a fixed-pitch font: a stored face this host
  // lacks gets the host's fixed font of the same size.
  if ((browseFont.PitchAndFamily & 0x03) == kFixedPitch && !QFontInfo(font).fixedPitch()) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (font.pixelSize() > 0) fixed.setPixelSize(font.pixelSize());
    fixed.setBold(font.bold());
    fixed.setItalic(font.italic());
    font = fixed;
  }
  return font;
}

void RegisterArchiveViews(QtUi& ui, const Settings& settings) {
  ui.RegisterView(kArchiveContentsResource, [&settings](QWidget* owner, WindowId id, WindowPresenter& presenter,
                                                        const WindowRequest&) -> QWidget* {
    auto content = LoadTemplate(kArchiveContentsResource);
    if (!content) {
      presenter.OnClosed(kIdCancel);
      return nullptr;
    }
    auto* window = new TemplateWindow(owner, id, presenter, std::move(content), false);
    if (auto* list = qobject_cast<QListWidget*>(window->Control(kArchiveList))) {
      list->setFont(ListFont(settings.BrowseFont));
      list->setUniformItemSizes(true);
    }
    window->Open();
    return window->IsClosed() ? nullptr : window;
  });
}

DesktopActions::DesktopActions(QtUi& ui, DosSystem& dos, Settings& settings, CatalogStore& store,
                               ViewerHost& host, ProgramRunner& runner)
    : viewers(host),
      programs(runner),
      actions(ActionServices{ui, dos, settings, store, viewers, programs, unzip, {}}) {
  RegisterArchiveViews(ui, settings);
  // The viewers' windows are the seam's: their message boxes find them as
  // owners, and they close with the main window.
  InstallViewerViews(ui, settings);
}

}  // namespace quarnex::qt
