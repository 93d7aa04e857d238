#pragma once
// The virus information window on the UI seam: caption, the report lines in
// list box 230, and "Done" (231) closing it. It is a pop-up of the main
// window at a fixed place and size (VirusInfoWindow's numbers).
#include "browse/virus_report.hpp"
#include "common/ui_seam.hpp"

namespace quarnex {

inline constexpr ResourceId kVirusInfoResource = ResourceId::VirusInfo;

class VirusInfoPresenter : public WindowPresenter {
 public:
  explicit VirusInfoPresenter(VirusInfoWindow window) : window_(std::move(window)) {}

  void OnOpen(WindowView& view) override {
    open_ = true;
    view.SetCaption(window_.Caption);
    view.SetText(VirusInfoWindow::kDoneId, VirusInfoWindow::kDoneText);
    view.SetItems(VirusInfoWindow::kListId, window_.Lines);
  }
  // Done, Enter and the close box all close it.
  void OnCommand(WindowView& view, int id) override { view.Close(id); }
  void OnClosed(int) override { open_ = false; }

  bool IsOpen() const { return open_; }
  const VirusInfoWindow& Window() const { return window_; }

 private:
  VirusInfoWindow window_;
  bool open_ = false;
};

}  // namespace quarnex
