#pragma once
// The view of a dialog template: the template of the resource's name
// (compiled in from src/resources by uic), each control carrying its id in the dynamic
// property "controlId". It forwards push buttons, Enter, Esc and the close
// box to the presenter's OnCommand, other controls to OnControl, and does
// what the presenter asks through WindowView.
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>

#include "common/ui_seam.hpp"

class QAbstractButton;

namespace quarnex::qt {

inline constexpr const char* kControlIdProperty = "controlId";
// A push button of a static dialog that shows this help topic and keeps the dialog open.
inline constexpr const char* kHelpContextProperty = "helpContext";

// The template's widget tree, or nullptr when the program has no template
// of that name (a resource that has a view of its own).
std::unique_ptr<QWidget> LoadTemplate(std::string_view name, QWidget* parent = nullptr);
inline std::unique_ptr<QWidget> LoadTemplate(ResourceId resource, QWidget* parent = nullptr) {
  return LoadTemplate(ResourceName(resource), parent);
}
// The control's id, or -1.
int ControlIdOf(const QWidget* widget);

class TemplateWindow : public QDialog, public WindowView {
  Q_OBJECT

 public:
  // The content comes from LoadTemplate. A modeless window deletes itself
  // when closed.
  TemplateWindow(QWidget* owner, WindowId id, WindowPresenter& presenter, std::unique_ptr<QWidget> content,
                 bool modal);
  ~TemplateWindow() override;

  // A modal one: PrepareModal runs OnOpen (false when the presenter closed
  // it there), the seam's modal loop runs it, FinishModal gives its result.
  bool PrepareModal();
  int FinishModal();
  // A modeless one: runs OnOpen, then shows the window.
  void Open();

  QWidget* Control(int id) const;
  bool IsClosed() const { return closed_; }

  // WindowView
  WindowId Id() const override { return id_; }
  void SetCaption(const std::string& caption) override;
  std::string Text(int control) const override;
  void SetText(int control, const std::string& text) override;
  void SetHostText(int control, const std::string& utf8) override;
  bool IsChecked(int control) const override;
  void SetChecked(int control, bool on) override;
  void SetEnabled(int control, bool on) override;
  void SetFocus(int control) override;
  void SetItems(int control, const std::vector<std::string>& items) override;
  int Selection(int control) const override;
  void SetSelection(int control, int index) override;
  void Repaint() override { update(); }
  void StartTimer(int timerId, int milliseconds) override;
  void StopTimer(int timerId) override;
  void Close(int result) override;

 protected:
  void accept() override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Wire();
  void SetWidgetText(int control, const QString& text);
  void Command(int id);

  WindowId id_;
  WindowPresenter* presenter_;
  bool modal_;
  bool closed_ = false;
  int result_ = kIdCancel;
  QMap<int, QPointer<QWidget>> controls_;
  QMap<int, int> timers_;  // our timer id -> Qt's
};

}  // namespace quarnex::qt
