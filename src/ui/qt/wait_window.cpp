/*
 * Builds a progress window around a ready-made widget, around a text with a form under it, or at
 * fixed coordinates, and updates its value lines by control id. Each constructor calls Frame
 * first, which sets the window flags and starts the clock that ShowWhenDue reads. Cancelling only
 * sets a flag that the running work has to poll through Cancelled(), and leaves the window open.
 */
#include "ui/qt/wait_window.hpp"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/qt/dialog_frame.hpp"
#include "ui/qt/template_window.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {
namespace {

// The "Please Wait" window's frame and text field.
constexpr int kPleaseWaitX = 100;
constexpr int kPleaseWaitY = 100;
constexpr int kPleaseWaitWidth = 200;
constexpr int kPleaseWaitHeight = 100;
constexpr QRect kPleaseWaitText{8, 12, 174, 50};
constexpr int kFieldHeight = 18;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;

QLabel* FieldLabel(QWidget* parent, int control) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setProperty(kControlIdProperty, control);
  return label;
}

}  // namespace

void WaitWindow::Frame(const QString& caption) {
  setWindowTitle(EscapeWindowTitle(caption));
  setModal(false);
  setWindowFlags(kProgressFrame);
  // Has to follow setModal(false), which would reset the modality.
  if (behaviour_.holdsInput) setWindowModality(Qt::ApplicationModal);
  opened_.start();
}

// Without a layout the button box is only a child of the window, and PlaceBelowText positions it.
void WaitWindow::AddCancel(QLayout* layout) {
  if (!behaviour_.cancel) return;
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
  cancelButton_->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancelled_ = true; });
  if (layout != nullptr) layout->addWidget(buttons);
}

WaitWindow::WaitWindow(QWidget* owner, const QString& caption, std::unique_ptr<QWidget> content, Behaviour behaviour)
    : QDialog(owner), behaviour_(behaviour) {
  Frame(caption.isEmpty() ? content->windowTitle() : caption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content->setParent(this);
  for (QLabel* label : content->findChildren<QLabel*>()) {
    const int control = ControlIdOf(label);
    // Labels with a negative id cannot be updated; if two share an id, the one found later gets
    // the texts.
    if (control >= 0) fields_.insert(control, label);
  }
  // The window deletes the content as its Qt parent. If the unique_ptr kept it, it would be
  // destroyed when the constructor returns and fields_ would point at dead labels.
  layout->addWidget(content.release());
  if (behaviour_.cancel) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(8, 0, 8, 8);
    layout->addLayout(row);
    AddCancel(row);
  }
  adjustSize();
}

WaitWindow::WaitWindow(QWidget* owner, const QString& caption, const QString& text, Behaviour behaviour)
    : QDialog(owner), behaviour_(behaviour) {
  Frame(caption);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setTextFormat(Qt::PlainText);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
  layout->addWidget(label);
  form_ = new QFormLayout();
  layout->addLayout(form_);
  AddCancel(layout);
}

WaitWindow::WaitWindow(QWidget* owner, const QString& caption, const QString& text, Behaviour behaviour,
                       PleaseWaitTag)
    : QDialog(owner), behaviour_(behaviour), fixedGeometry_(true) {
  Frame(caption);
  auto* label = new QLabel(text, this);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(kPleaseWaitText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  if (behaviour_.cancel) {
    AddCancel(nullptr);
    cancelButton_->parentWidget()->setGeometry(0, 0, kButtonWidth, kButtonHeight);
  }
  move(kPleaseWaitX, kPleaseWaitY);
  PlaceBelowText();
}

WaitWindow* WaitWindow::PleaseWait(QWidget* owner, const QString& caption, const QString& text, Behaviour behaviour) {
  return new WaitWindow(owner, caption, text, behaviour, PleaseWaitTag{});
}

// Stacks the added fields under the text, then the button, and grows the height if needed. With
// Cancel and no field, y goes 62, 66, 90 and the height stays 100; one field of 18 makes it 108 +
// 8 = 116.
void WaitWindow::PlaceBelowText() {
  int y = kPleaseWaitText.bottom() + 1;
  const int width = kPleaseWaitWidth - 2 * kPleaseWaitText.left();
  for (QLabel* field : addedFields_) {
    field->setGeometry(kPleaseWaitText.left(), y, width, kFieldHeight);
    y += kFieldHeight;
  }
  if (cancelButton_ != nullptr) {
    y += 4;
    cancelButton_->parentWidget()->setGeometry((kPleaseWaitWidth - kButtonWidth) / 2, y, kButtonWidth, kButtonHeight);
    y += kButtonHeight;
  }
  setFixedSize(kPleaseWaitWidth, std::max(kPleaseWaitHeight, y + 8));
}

void WaitWindow::SetField(int control, const QString& text) {
  auto it = fields_.find(control);
  // A window built from content has neither form nor fixed geometry, so ids it lacks are ignored.
  if (it == fields_.end() && form_ == nullptr && !fixedGeometry_) return;
  if (it == fields_.end()) {
    QLabel* label = FieldLabel(this, control);
    it = fields_.insert(control, label);
    if (fixedGeometry_) {
      addedFields_.push_back(label);
      PlaceBelowText();
      // A child added to a window already on screen stays hidden until it is shown.
      label->show();
    } else {
      label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000000000/0000000000")));
      form_->addRow(label);
      adjustSize();
    }
  }
  (*it)->setText(text);
}

// No timer runs here, so the work must keep calling this: with showAfterMs 500, a call at 499 ms
// does nothing and the next one shows the window.
void WaitWindow::ShowWhenDue() {
  if (isVisible() || opened_.elapsed() < behaviour_.showAfterMs) return;
  show();
  raise();
}

void WaitWindow::reject() {
  // Esc is the Cancel button where there is one.
  if (behaviour_.cancel) {
    cancelled_ = true;
    return;
  }
  QDialog::reject();
}

void WaitWindow::closeEvent(QCloseEvent* event) {
  if (behaviour_.cancel) {
    cancelled_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace quarnex::qt
