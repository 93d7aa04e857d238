#pragma once
// The UI seam of quarnex-cli: a message box becomes one line on stderr and
// is answered as if its default button were pressed; the end of the program
// unwinds to the command dispatcher as a CliExit.
#include <ostream>

#include "common/ui_seam.hpp"

namespace quarnex::cli {

struct CliExit {
  int code;
};

class ConsoleUi : public UiSeam {
 public:
  explicit ConsoleUi(std::ostream& err) : err_(err) {}

  int ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> InputLine(const std::string&, const std::string&, const std::string&,
                                       WindowId) override {
    return std::nullopt;
  }
  DialogResponse RunDialog(const DialogRequest& request) override { return DialogResponse{kIdCancel, request.fields}; }
  ProgressId OpenProgress(const std::string&, const std::string&, const std::string&, WindowId) override { return 0; }
  void SetProgressText(ProgressId, int, const std::string&) override {}
  void CloseProgress(ProgressId) override {}
  std::optional<std::string> SaveFileName(const std::string&, const std::string&, WindowId) override {
    return std::nullopt;
  }
  void ShowHelp(int) override {}
  std::optional<std::filesystem::path> PickFolder(const std::string&, const std::filesystem::path&,
                                                  WindowId) override {
    return std::nullopt;
  }
  void ShowHelpIndex() override {}
  void QuitHelp() override {}
  // Without a screen there is no view: the window closes as it opens.
  int RunModal(const WindowRequest&, WindowPresenter& presenter) override {
    presenter.OnClosed(kIdCancel);
    return kIdCancel;
  }
  WindowId OpenWindow(const WindowRequest&, WindowPresenter& presenter) override {
    presenter.OnClosed(kIdCancel);
    return kNoWindow;
  }
  void CloseWindow(WindowId) override {}
  [[noreturn]] void EndProgram(int exitCode) override;

 private:
  std::ostream& err_;
};

}  // namespace quarnex::cli
