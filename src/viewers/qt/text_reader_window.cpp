#include "viewers/qt/text_reader_window.hpp"

#include <QMenuBar>
#include <QPalette>
#include <QTextCursor>

#include "ui/qt/ui_text.hpp"
#include "ui/qt/logfont_qfont.hpp"
#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

TextReaderWindow::TextReaderWindow(std::unique_ptr<TextReaderPresenter> presenter, const LogFont& font, QWidget* owner)
    : QMainWindow(owner, Qt::Window), presenter_(std::move(presenter)), editor_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("TEXTVIEWER"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(CaptionText(presenter_->Caption()));

  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("FVIEWER"));
  std::map<std::string_view, QMenu*> menus;
  for (const ReaderMenuItem& item : kReaderMenu) {
    QMenu*& menu = menus[item.menu];
    if (menu == nullptr) menu = bar->addMenu(ProgramText(item.menu));
    QAction* action = menu->addAction(ProgramText(item.item));
    action->setData(item.command);
    const int command = item.command;
    connect(action, &QAction::triggered, this, [this, command] { presenter_->OnCommand(command); });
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
  editor_->setPlainText(CatalogText(presenter_->Text(), presenter_->CharSet()));
  setCentralWidget(editor_);
  presenter_->Attach(*this);

  move(100, 100);
  resize(600, 250);
}

std::size_t TextReaderWindow::SelectionStart() const {
  return static_cast<std::size_t>(editor_->textCursor().selectionStart());
}
std::size_t TextReaderWindow::SelectionEnd() const {
  return static_cast<std::size_t>(editor_->textCursor().selectionEnd());
}

void TextReaderWindow::SetSelection(std::size_t start, std::size_t end) {
  QTextCursor cursor = editor_->textCursor();
  cursor.setPosition(static_cast<int>(start));
  cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
  editor_->setTextCursor(cursor);
  editor_->ensureCursorVisible();
}

void TextReaderWindow::CopySelection() { editor_->copy(); }

void TextReaderWindow::focusInEvent(QFocusEvent* event) {
  editor_->setFocus();
  QMainWindow::focusInEvent(event);
}

}  // namespace quarnex::qt
