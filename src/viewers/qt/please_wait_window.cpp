/*
 * Shows a small captioned window with a word-wrapped text and takes it down again. Show closes the
 * window it put up before, so the object tracks one at a time.
 */
#include "viewers/qt/please_wait_window.hpp"

#include "ui/qt/ui_text.hpp"

namespace quarnex::qt {

PleaseWaitWindow::~PleaseWaitWindow() { Close(); }

void PleaseWaitWindow::Show(const std::string& caption, const std::string& text) {
  Close();
  window_ = new QWidget(owner_, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  window_->setAttribute(Qt::WA_DeleteOnClose);
  window_->setWindowTitle(CaptionText(caption));
  window_->move(100, 100);
  window_->resize(200, 100);
  auto* label = new QLabel(MessageText(text), window_);
  label->setGeometry(8, 12, 174, 50);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  window_->show();
  // Paints at once, without waiting for the caller to get back to the event loop.
  window_->repaint();
}

void PleaseWaitWindow::Close() {
  if (window_ == nullptr) return;
  window_->close();
  window_ = nullptr;
}

}  // namespace quarnex::qt
