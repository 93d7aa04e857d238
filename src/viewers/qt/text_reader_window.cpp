/*
 * Shows the presenter's text in a plain-text editor and passes menu commands back to it. The
 * registered factory builds the window and calls Open, which lets the presenter set itself up
 * before the window shows. presenter_ doubles as the open flag: every way of closing runs through
 * Closed, which clears it, and code that may run later tests it first.
 */
#include "viewers/qt/text_reader_window.hpp"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QTextCursor>

#include "settings/settings.hpp"
#include "ui/qt/logfont_qfont.hpp"
#include "ui/qt/qt_ui.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

TextReaderWindow::TextReaderWindow(QWidget* owner, WindowId id, TextReaderPresenter& presenter, const LogFont& font)
    : QMainWindow(owner, Qt::Window), id_(id), presenter_(&presenter), editor_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("TEXTVIEWER"));
  setAttribute(Qt::WA_DeleteOnClose);

  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("FVIEWER"));
  std::map<std::string_view, QMenu*> menus;
  for (const ReaderMenuItem& item : kReaderMenu) {
    // A reference into the map, so a menu created here is found again by later items with the same
    // menu name.
    QMenu*& menu = menus[item.menu];
    if (menu == nullptr) menu = bar->addMenu(ProgramText(item.menu));
    QAction* action = menu->addAction(ProgramText(item.item));
    action->setData(item.command);
    const int command = item.command;
    connect(action, &QAction::triggered, this, [this, command] {
      // The window can outlast its closing for a while, and a command arriving then is ignored.
      if (presenter_ != nullptr) presenter_->OnCommand(*this, command);
    });
  }

  editor_->setProperty("controlId", kTextEditorId);
  editor_->setFrameShape(QFrame::NoFrame);  // the border is hidden
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setFont(LogFontToQFont(font));
  // The selection stays visible when the editor loses the focus.
  QPalette pal = editor_->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  editor_->setPalette(pal);
  editor_->setPlainText(CatalogText(presenter.Text(), presenter.CharSet()));
  setCentralWidget(editor_);

  move(100, 100);
  resize(600, 250);
}

// Covers a window deleted without being closed, as when its owner goes; after a normal close this
// does nothing.
TextReaderWindow::~TextReaderWindow() { Closed(kIdCancel); }

void TextReaderWindow::Open() {
  // OnOpen may close or even delete the window, so both are checked before any member is used
  // again.
  QPointer<TextReaderWindow> alive(this);
  if (presenter_ != nullptr) presenter_->OnOpen(*this);
  if (!alive || presenter_ == nullptr) return;
  show();
}

void TextReaderWindow::SetCaption(const std::string& caption) { setWindowTitle(CaptionText(caption)); }

void TextReaderWindow::Close(int result) {
  if (presenter_ == nullptr) return;
  // Reported before close(), whose closeEvent would otherwise report kIdCancel in place of this
  // result.
  Closed(result);
  close();
}

void TextReaderWindow::Closed(int result) {
  // The presenter hears of the end once, whoever closed the window.
  TextReaderPresenter* presenter = presenter_;
  // Cleared before the call, so that a Close made from inside OnClosed returns at once.
  presenter_ = nullptr;
  if (presenter != nullptr) presenter->OnClosed(result);
}

void TextReaderWindow::closeEvent(QCloseEvent* event) {
  Closed(kIdCancel);
  QMainWindow::closeEvent(event);
}

std::size_t TextReaderWindow::SelectionStart() const {
  return static_cast<std::size_t>(editor_->textCursor().selectionStart());
}
std::size_t TextReaderWindow::SelectionEnd() const {
  return static_cast<std::size_t>(editor_->textCursor().selectionEnd());
}

void TextReaderWindow::SetSelection(std::size_t start, std::size_t end) {
  QTextCursor cursor = editor_->textCursor();
  // The first call sets the anchor and the second moves only the cursor: 5 and 9 select the four
  // characters from 5 to 8.
  cursor.setPosition(static_cast<int>(start));
  cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
  editor_->setTextCursor(cursor);
  editor_->ensureCursorVisible();
}

void TextReaderWindow::CopySelection() { editor_->copy(); }

void TextReaderWindow::focusInEvent(QFocusEvent* event) {
  // The window takes no typing itself; focus given to it goes on to the editor.
  editor_->setFocus();
  QMainWindow::focusInEvent(event);
}

void InstallTextReaderView(QtUi& ui, const Settings& settings) {
  // The settings are held by reference, so they must live as long as the registration can be used;
  // the font is read at each opening.
  ui.RegisterView(kTextReaderClass, [&settings](QWidget* owner, WindowId id, WindowPresenter& presenter,
                                                             const WindowRequest&) -> QWidget* {
    auto* reader = dynamic_cast<TextReaderPresenter*>(&presenter);
    if (reader == nullptr) {
      // A presenter of another type is still told that its window is closed, since no view will do
      // it.
      presenter.OnClosed(kIdCancel);
      return nullptr;
    }
    auto* window = new TextReaderWindow(owner, id, *reader, settings.TextReaderFont);
    QPointer<TextReaderWindow> alive(window);
    window->Open();
    // Null tells the caller that the reader closed during its own set-up.
    return alive && window->Presenter() != nullptr ? window : nullptr;
  });
}

}  // namespace quarnex::qt
