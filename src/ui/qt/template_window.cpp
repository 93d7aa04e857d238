/*
 * Turns a template's widget tree into a dialog driven by a presenter. The constructor adopts the
 * tree and maps control ids to widgets; user input then goes out through Command, OnControl or
 * OnTimer, and the presenter answers by calling the view methods with those same ids. Nothing the
 * user does ends the dialog directly: the presenter decides, and Close carries it out. A modal
 * window needs PrepareModal, the modal loop and FinishModal in that order, while a modeless one
 * needs only Open. Once closed_ is set, no further input reaches the presenter.
 */
#include "ui/qt/template_window.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "resources/dialog_templates.hpp"
#include "ui/qt/dialog_frame.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {
namespace {

bool IsPushButton(const QWidget* w) { return qobject_cast<const QPushButton*>(w) != nullptr; }

}  // namespace

std::unique_ptr<QWidget> LoadTemplate(std::string_view name, QWidget* parent) {
  const DialogTemplate* found = FindDialogTemplate(name);
  return found != nullptr ? found->build(parent) : nullptr;
}

// A widget without the property gives an invalid QVariant, which is kept apart from id 0, a valid
// control.
int ControlIdOf(const QWidget* widget) {
  const QVariant id = widget->property(kControlIdProperty);
  return id.isValid() ? id.toInt() : -1;
}

TemplateWindow::TemplateWindow(QWidget* owner, WindowId id, WindowPresenter& presenter,
                               std::unique_ptr<QWidget> content, bool modal)
    : QDialog(owner), id_(id), presenter_(&presenter), modal_(modal) {
  // Owned windows stay above their owner but are windows of their own,
  // framed as dialogs.
  setWindowFlags(kDialogFrame);
  // The title sits on the template's root widget, which is about to become a mere child, so it is
  // carried over to the real window.
  setWindowTitle(EscapeWindowTitle(content->windowTitle()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content->setParent(this);
  // The window owns the content as its Qt parent from here on; without release() the unique_ptr
  // would delete it when the constructor ends.
  layout->addWidget(content.release());
  Wire();
  if (modal_) {
    // With an owner only that window and its ancestors are blocked; without one there is nothing
    // to be modal to but the whole application.
    setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  } else {
    setAttribute(Qt::WA_DeleteOnClose, true);
  }
}

TemplateWindow::~TemplateWindow() {
  // Closed with its owner or the program: the presenter hears of it once.
  if (!closed_) {
    closed_ = true;
    WindowPresenter* presenter = presenter_;
    presenter_ = nullptr;
    if (presenter != nullptr) presenter->OnClosed(kIdCancel);
  }
}

// Searches the whole tree, so it must run after the content has been parented. Widgets without an
// id, such as plain containers, are skipped. If two widgets share an id, both stay connected, but
// the later one found takes the place in controls_.
void TemplateWindow::Wire() {
  for (QWidget* w : findChildren<QWidget*>()) {
    const int control = ControlIdOf(w);
    if (control < 0) continue;
    controls_.insert(control, w);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (IsPushButton(w)) {
        connect(button, &QAbstractButton::clicked, this, [this, control] { Command(control); });
      } else {
        connect(button, &QAbstractButton::clicked, this, [this, control] {
          if (!closed_ && presenter_ != nullptr) presenter_->OnControl(*this, control, ControlEvent::Clicked);
        });
      }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      connect(list, &QListWidget::currentRowChanged, this, [this, control] {
        if (!closed_ && presenter_ != nullptr) presenter_->OnControl(*this, control, ControlEvent::SelectionChanged);
      });
      connect(list, &QListWidget::itemDoubleClicked, this, [this, control] {
        if (!closed_ && presenter_ != nullptr) presenter_->OnControl(*this, control, ControlEvent::DoubleClicked);
      });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      connect(combo, &QComboBox::currentIndexChanged, this, [this, control] {
        if (!closed_ && presenter_ != nullptr) presenter_->OnControl(*this, control, ControlEvent::SelectionChanged);
      });
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // textEdited reports typing only, unlike textChanged, so a SetText by the presenter does not
      // come back to it as an event.
      connect(edit, &QLineEdit::textEdited, this, [this, control] {
        if (!closed_ && presenter_ != nullptr) presenter_->OnControl(*this, control, ControlEvent::TextChanged);
      });
    }
  }
}

void TemplateWindow::Command(int id) {
  if (!closed_ && presenter_ != nullptr) presenter_->OnCommand(*this, id);
}

bool TemplateWindow::PrepareModal() {
  if (presenter_ != nullptr) presenter_->OnOpen(*this);
  if (closed_) return false;
  // Sized after OnOpen, because the texts and items set there can change the room the layout
  // needs.
  adjustSize();
  return true;
}

// Call it after the modal loop has returned. If the presenter called Close(5), closed_ is set and
// 5 comes back; otherwise the Close here reports kIdCancel to the presenter first.
int TemplateWindow::FinishModal() {
  // A dialog ended by something other than Close (its owner going away).
  if (!closed_) Close(kIdCancel);
  return result_;
}

void TemplateWindow::Open() {
  if (presenter_ != nullptr) presenter_->OnOpen(*this);
  // A presenter may close the window from OnOpen; it then only waits for its deferred deletion and
  // must not be shown.
  if (closed_) return;
  adjustSize();
  show();
  raise();
}

// Null for an unknown id and also for a widget destroyed meanwhile, since the map holds QPointers;
// callers rely on the casts and checks that follow.
QWidget* TemplateWindow::Control(int id) const { return controls_.value(id).data(); }

void TemplateWindow::SetCaption(const std::string& caption) { setWindowTitle(CaptionText(caption)); }

std::string TemplateWindow::Text(int control) const {
  QWidget* w = Control(control);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return ProgramBytes(edit->text());
  if (auto* label = qobject_cast<QLabel*>(w)) return ProgramBytes(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return ProgramBytes(button->text());
  if (auto* combo = qobject_cast<QComboBox*>(w)) return ProgramBytes(combo->currentText());
  return {};
}

void TemplateWindow::SetWidgetText(int control, const QString& text) {
  QWidget* w = Control(control);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    // Plain text keeps a string such as "<b>" visible as typed instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Takes effect only on an editable combo box; a fixed list is changed through SetSelection.
    combo->setEditText(text);
  }
}

void TemplateWindow::SetText(int control, const std::string& text) { SetWidgetText(control, ProgramText(text)); }

void TemplateWindow::SetHostText(int control, const std::string& utf8) {
  SetWidgetText(control, QString::fromStdString(utf8));
  if (QWidget* w = Control(control)) w->setToolTip(QString::fromStdString(utf8));
}

bool TemplateWindow::IsChecked(int control) const {
  auto* button = qobject_cast<QAbstractButton*>(Control(control));
  return button != nullptr && button->isChecked();
}

void TemplateWindow::SetChecked(int control, bool on) {
  auto* button = qobject_cast<QAbstractButton*>(Control(control));
  if (button == nullptr) return;
  if (auto* radio = qobject_cast<QRadioButton*>(button); radio != nullptr && !on && radio->isChecked()) {
    // An exclusive group keeps one button checked: turning the last one off
    // needs the group's exclusivity lifted for a moment.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
    return;
  }
  button->setChecked(on);
}

void TemplateWindow::SetEnabled(int control, bool on) {
  if (QWidget* w = Control(control)) w->setEnabled(on);
}

void TemplateWindow::SetFocus(int control) {
  if (QWidget* w = Control(control)) w->setFocus();
}

void TemplateWindow::SetItems(int control, const std::vector<std::string>& items) {
  QWidget* w = Control(control);
  QStringList lines;
  for (const auto& item : items) lines.append(ProgramText(item));
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    // Blocked so that clearing and refilling do not reach the presenter as SelectionChanged.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(lines);
    list->setCurrentRow(-1);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(lines);
    // A combo box selects its first entry when filled from empty; -1 leaves nothing chosen,
    // matching what Selection returns for no choice.
    combo->setCurrentIndex(-1);
  }
}

int TemplateWindow::Selection(int control) const {
  QWidget* w = Control(control);
  if (auto* list = qobject_cast<QListWidget*>(w)) return list->currentRow();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentIndex();
  return -1;
}

void TemplateWindow::SetSelection(int control, int index) {
  QWidget* w = Control(control);
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    const QSignalBlocker block(list);
    list->setCurrentRow(index);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
  }
}

void TemplateWindow::StartTimer(int timerId, int milliseconds) {
  // Restarting an id replaces its timer: StartTimer(1, 500) and then StartTimer(1, 100) leaves
  // only the 100 ms one. Without this the first Qt timer would run on with its id lost.
  StopTimer(timerId);
  timers_.insert(timerId, startTimer(milliseconds));
}

void TemplateWindow::StopTimer(int timerId) {
  if (timers_.contains(timerId)) killTimer(timers_.take(timerId));
}

void TemplateWindow::timerEvent(QTimerEvent* event) {
  for (auto it = timers_.cbegin(); it != timers_.cend(); ++it) {
    if (it.value() == event->timerId()) {
      if (!closed_ && presenter_ != nullptr) presenter_->OnTimer(*this, it.key());
      // Leaves at once because OnTimer may have stopped a timer or closed the window, which
      // changes the map under the iterator.
      return;
    }
  }
  QDialog::timerEvent(event);
}

// The first call wins and later ones do nothing. The state is set before anything else, so calls
// that come back in while the window goes down find it closed. The presenter is kept in a local
// and told last, when the timers are gone and the window is ending.
void TemplateWindow::Close(int result) {
  if (closed_) return;
  closed_ = true;
  result_ = result;
  for (const int qtTimer : timers_) killTimer(qtTimer);
  timers_.clear();
  WindowPresenter* presenter = presenter_;
  presenter_ = nullptr;
  if (modal_) {
    done(result);
  } else {
    hide();
    // Close is often reached from a button's own signal, so the window must outlive the current
    // call; deletion waits for the event loop.
    deleteLater();
  }
  if (presenter != nullptr) presenter->OnClosed(result);
}

// QDialog's own accept would end the dialog; here it is only a request, and the window stays until
// the presenter calls Close.
void TemplateWindow::accept() { Command(kIdOk); }

void TemplateWindow::reject() { Command(kIdCancel); }

void TemplateWindow::closeEvent(QCloseEvent* event) {
  // After Close there is no presenter left to ask, so Qt's normal handling applies.
  if (closed_) {
    QDialog::closeEvent(event);
    return;
  }
  // The close box asks the presenter, as Esc does.
  event->ignore();
  Command(kIdCancel);
}

void TemplateWindow::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the numeric keypad carries KeypadModifier, which is masked out so that both keys act
  // alike; Ctrl+Enter and the like go on to QDialog.
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // A focused push button answers Enter, as on every desktop; else the
    // default button; without one, Enter is OK.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
        focused != nullptr && focused->isVisible() && focused->isEnabled()) {
      focused->click();
      return;
    }
    // The map is ordered by id, so if several buttons qualify, the lowest id is clicked.
    for (QWidget* w : controls_) {
      auto* button = qobject_cast<QPushButton*>(w);
      if (button != nullptr && button->isVisible() && button->isEnabled() &&
          (button->isDefault() || (button->autoDefault() && button->hasFocus()))) {
        button->click();
        return;
      }
    }
    Command(kIdOk);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quarnex::qt
