#pragma once
// The Qt view of PLAYERBOX, PBOX2 and PBOX3: the template from its .ui file,
// the controls found by their ids, OK handed to the presenter, which may
// keep the dialog open.
#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "options/viewer_options.hpp"

namespace quarnex {
class DosSystem;
}  // namespace quarnex

namespace quarnex::qt {


class ViewerOptionsDialogView : public QDialog {
  Q_OBJECT
 public:
  ViewerOptionsDialogView(ViewerOptionsPresenter& presenter, QWidget* owner);

  bool Loaded() const { return form_ != nullptr; }
  QWidget* Control(int id) const;
  std::map<int, std::string> Fields() const;
  void SetFields(const std::map<int, std::string>& fields);
  // The OK button (385), as the person's click reaches it.
  void PressOk();

 private:
  ViewerOptionsPresenter& presenter_;
  QWidget* form_ = nullptr;
};

// Opens the dialog for a menu command (404, 405, 406) modally on its owner;
// the result (385 or 386) is not used by the menu.
int ShowViewerOptions(int menuCommand, Settings& settings, UiSeam& ui, DosSystem& dos, QWidget* owner,
                      WindowId self);

}  // namespace quarnex::qt
