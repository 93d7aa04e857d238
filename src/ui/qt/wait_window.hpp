#pragma once
// The one window a person watches while long work runs: StandBy and the
// other progress displays from their templates, the small "Please Wait"
// window, and the wait of a step the person may stop (a large copy or
// extraction), which has a Cancel button and shows only once the step has
// run for a while, so a quick step flashes nothing.
#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <memory>

class QFormLayout;
class QLabel;
class QPushButton;

namespace quarnex::qt {

class WaitWindow : public QDialog {
 public:
  struct Behaviour {
    bool cancel = false;      // a Cancel button
    int showAfterMs = 0;      // 0: shown at once
    bool holdsInput = false;  // while shown, the person's input goes to it alone
  };

  // From the resource's template: its texts and value fields carry their ids.
  WaitWindow(QWidget* owner, const QString& caption, std::unique_ptr<QWidget> content, Behaviour behaviour);
  // A resource without a template: the text, and a line for each field.
  WaitWindow(QWidget* owner, const QString& caption, const QString& text, Behaviour behaviour);
  // The small "Please Wait" window of the main frame: at (100, 100),
  // 200 x 100, the text at (8, 12) in a 174 x 50 field; the fields and the
  // Cancel button below it, the window growing to hold them.
  static WaitWindow* PleaseWait(QWidget* owner, const QString& caption, const QString& text, Behaviour behaviour);

  void SetField(int control, const QString& text);
  // Shows the window when it is due (at once, or once its delay is over).
  void ShowWhenDue();
  bool Cancelled() const { return cancelled_; }
  bool HoldsInput() const { return behaviour_.holdsInput; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QElapsedTimer& SincePaint() { return sincePaint_; }
  QElapsedTimer& SincePump() { return sincePump_; }

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct PleaseWaitTag {};
  WaitWindow(QWidget* owner, const QString& caption, const QString& text, Behaviour behaviour, PleaseWaitTag);
  void Frame(const QString& caption);
  void AddCancel(QLayout* layout);
  void PlaceBelowText();

  Behaviour behaviour_;
  QFormLayout* form_ = nullptr;  // fields added as they come (no template)
  bool fixedGeometry_ = false;   // the "Please Wait" window
  QMap<int, QLabel*> fields_;
  QList<QLabel*> addedFields_;   // in the order they came, for the fixed geometry
  QPushButton* cancelButton_ = nullptr;
  bool cancelled_ = false;
  QElapsedTimer opened_;
  QElapsedTimer sincePaint_;
  QElapsedTimer sincePump_;
};

}  // namespace quarnex::qt
