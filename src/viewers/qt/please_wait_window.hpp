#pragma once
// The "Please Wait" window that shows while pictconv converts a GIF.
#include <QLabel>
#include <QWidget>

#include "viewers/gif_view.hpp"

namespace quarnex::qt {

class PleaseWaitWindow : public WaitNotice {
 public:
  explicit PleaseWaitWindow(QWidget* owner) : owner_(owner) {}
  ~PleaseWaitWindow() override;
  void Show(const std::string& caption, const std::string& text) override;
  void Close() override;
  QWidget* Window() const { return window_; }

 private:
  QWidget* owner_;
  QWidget* window_ = nullptr;
};

}  // namespace quarnex::qt
