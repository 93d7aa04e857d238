#pragma once
// A UI seam that shows nothing: every box is answered with its default
// button, every dialog cancelled; the end of the program ends the process.
// For benchmarks and batch tools that run the core without a person.
#include <cstdlib>

#include "common/ui_seam.hpp"

namespace quarnex {

class SilentUi : public UiSeam {
 public:
  int ShowMessage(const MessageRequest&) override { return kIdOk; }
  std::optional<std::string> InputLine(const std::string&, const std::string&, const std::string&, WindowId) override {
    return std::nullopt;
  }
  DialogResponse RunDialog(const DialogRequest& request) override { return DialogResponse{kIdCancel, request.fields}; }
  ProgressId OpenProgress(ResourceId, const std::string&, const std::string&, WindowId) override { return 0; }
  void SetProgressText(ProgressId, int, const std::string&) override {}
  void CloseProgress(ProgressId) override {}
  std::optional<std::string> SaveFileName(const std::string&, const std::string&, const DosSystem&, WindowId) override {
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
  [[noreturn]] void EndProgram(int exitCode) override { std::exit(exitCode); }
};

}  // namespace quarnex
