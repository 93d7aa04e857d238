#pragma once
// The Qt view of the text reader: menu FVIEWER over a plain-text editor
// (control 200) in the reader font.
#include <QFont>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <memory>

#include "settings/settings_font.hpp"
#include "viewers/text_reader.hpp"

namespace quarnex::qt {

class TextReaderWindow : public QMainWindow, public TextEditorView {
  Q_OBJECT
 public:
  // The presenter has loaded its text already.
  TextReaderWindow(std::unique_ptr<TextReaderPresenter> presenter, const LogFont& font, QWidget* owner);

  TextReaderPresenter& Presenter() { return *presenter_; }
  QPlainTextEdit* Editor() const { return editor_; }

  std::size_t SelectionStart() const override;
  std::size_t SelectionEnd() const override;
  void SetSelection(std::size_t start, std::size_t end) override;
  void CopySelection() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  std::unique_ptr<TextReaderPresenter> presenter_;
  QPlainTextEdit* editor_;
};

}  // namespace quarnex::qt
