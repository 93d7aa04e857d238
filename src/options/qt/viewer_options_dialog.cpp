#include "options/qt/viewer_options_dialog.hpp"

#include <QAbstractButton>
#include <QLineEdit>

#include "ui_PBOX2.h"
#include "ui_PBOX3.h"
#include "ui_PLAYERBOX.h"

#include "options/locate_program.hpp"
#include "platform/dos_environment.hpp"
#include "ui/qt/control_id.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

ViewerOptionsDialogView::ViewerOptionsDialogView(ViewerOptionsPresenter& presenter, QWidget* owner)
    : QDialog(owner), presenter_(presenter) {
  // The template of the dialog's resource name sets up this dialog itself.
  const ResourceId resource = presenter.Dialog().resource;
  if (resource == ResourceId::PlayerBox) {
    Ui::PLAYERBOX().setupUi(this);
  } else if (resource == ResourceId::Pbox2) {
    Ui::PBOX2().setupUi(this);
  } else if (resource == ResourceId::Pbox3) {
    Ui::PBOX3().setupUi(this);
  } else {
    return;
  }
  form_ = this;
  setFixedSize(size());
  if (owner != nullptr) setWindowModality(Qt::WindowModal);
  SetFields(presenter_.InitialFields());
  if (auto* ok = qobject_cast<QAbstractButton*>(Control(kOptionsOk))) connect(ok, &QAbstractButton::clicked, this, &ViewerOptionsDialogView::PressOk);
  if (auto* cancel = qobject_cast<QAbstractButton*>(Control(kOptionsCancel)))
    connect(cancel, &QAbstractButton::clicked, this, [this] {
      presenter_.OnCancel();
      done(kOptionsCancel);
    });
}

QWidget* ViewerOptionsDialogView::Control(int id) const { return FindControl(form_, id); }

std::map<int, std::string> ViewerOptionsDialogView::Fields() const {
  std::map<int, std::string> fields;
  for (const ViewerGroup& g : presenter_.Dialog().groups) {
    if (auto* off = qobject_cast<QAbstractButton*>(Control(g.OffId()))) fields[g.OffId()] = off->isChecked() ? "1" : "0";
    if (auto* ext = qobject_cast<QAbstractButton*>(Control(g.ExternalId())))
      fields[g.ExternalId()] = ext->isChecked() ? "1" : "0";
    // Commands are file paths: Latin-1 keeps every byte as it was typed.
    if (auto* edit = qobject_cast<QLineEdit*>(Control(g.EditId()))) fields[g.EditId()] = edit->text().toLatin1().toStdString();
  }
  return fields;
}

void ViewerOptionsDialogView::SetFields(const std::map<int, std::string>& fields) {
  for (const auto& [id, value] : fields) {
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      edit->setText(ProgramText(value));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      if (value == "1") button->setChecked(true);
    }
  }
}

void ViewerOptionsDialogView::PressOk() {
  if (presenter_.OnOk(Fields())) done(kOptionsOk);
}

int ShowViewerOptions(int menuCommand, Settings& settings, UiSeam& ui, DosSystem& dos, QWidget* owner,
                      WindowId self) {
  const ViewerOptionsDialog* dialog = ViewerOptionsForCommand(menuCommand);
  if (dialog == nullptr) return kOptionsCancel;
  ViewerOptionsPresenter presenter(*dialog, settings, ui,
                                   [&dos](std::string& text) { return LocateProgram(dos, DosGetEnv(dos, "PATH"), text); },
                                   self);
  ViewerOptionsDialogView view(presenter, owner);
  if (!view.Loaded()) return kOptionsCancel;
  const int result = view.exec();
  return result == kOptionsOk ? kOptionsOk : kOptionsCancel;
}

}  // namespace quarnex::qt
