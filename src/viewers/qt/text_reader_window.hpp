#pragma once
// The Qt view of the text reader: menu FVIEWER over a plain-text editor
// (control 200) in the reader font. The presenter, which outlives it, has
// loaded its text before the view is built.
#include <QFont>
#include <QMainWindow>
#include <QPlainTextEdit>

#include "settings/settings_font.hpp"
#include "viewers/text_reader.hpp"

namespace quarnex {
struct Settings;
}  // namespace quarnex

namespace quarnex::qt {

class QtUi;

class TextReaderWindow : public QMainWindow, public ControlFreeView, public TextEditorView {
  Q_OBJECT
 public:
  TextReaderWindow(QWidget* owner, WindowId id, TextReaderPresenter& presenter, const LogFont& font);
  ~TextReaderWindow() override;

  // The presenter's set-up; the window shows at its end.
  void Open();

  // The presenter while the window is open; nullptr once it has closed.
  TextReaderPresenter* Presenter() const { return presenter_; }
  QPlainTextEdit* Editor() const { return editor_; }

  // WindowView
  WindowId Id() const override { return id_; }
  void SetCaption(const std::string& caption) override;
  void SetFocus(int) override { editor_->setFocus(); }
  void Repaint() override { update(); }
  void Close(int result) override;

  // TextEditorView
  using ControlFreeView::SetSelection;
  std::size_t SelectionStart() const override;
  std::size_t SelectionEnd() const override;
  void SetSelection(std::size_t start, std::size_t end) override;
  void CopySelection() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Closed(int result);

  WindowId id_;
  TextReaderPresenter* presenter_;
  QPlainTextEdit* editor_;
};

// The view of TEXTVIEWER, in the settings' TextReaderFont as it is when a
// reader opens.
void InstallTextReaderView(QtUi& ui, const Settings& settings);

}  // namespace quarnex::qt
