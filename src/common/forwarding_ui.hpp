#pragma once
// A UI seam that passes every call to another one; a front end part that
// changes one answer overrides only that call.
#include <cstdlib>

#include "common/ui_seam.hpp"

namespace quarnex {

class ForwardingUi : public UiSeam {
 public:
  explicit ForwardingUi(UiSeam& inner) : inner_(inner) {}

  int ShowMessage(const MessageRequest& request) override { return inner_.ShowMessage(request); }
  std::optional<std::string> InputLine(const std::string& caption, const std::string& prompt,
                                       const std::string& initial, WindowId owner) override {
    return inner_.InputLine(caption, prompt, initial, owner);
  }
  DialogResponse RunDialog(const DialogRequest& request) override { return inner_.RunDialog(request); }
  ProgressId OpenProgress(ResourceId resource, const std::string& caption, const std::string& text,
                          WindowId owner) override {
    return inner_.OpenProgress(resource, caption, text, owner);
  }
  void SetProgressText(ProgressId id, int controlId, const std::string& text) override {
    inner_.SetProgressText(id, controlId, text);
  }
  void CloseProgress(ProgressId id) override { inner_.CloseProgress(id); }
  ProgressId OpenCancellableProgress(const CancellableProgress& request) override {
    return inner_.OpenCancellableProgress(request);
  }
  bool ProgressCancelled(ProgressId id) override { return inner_.ProgressCancelled(id); }
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialName,
                                          const DosSystem& dos, WindowId owner) override {
    return inner_.SaveFileName(caption, initialName, dos, owner);
  }
  std::optional<std::filesystem::path> PickFolder(const std::string& caption, const std::filesystem::path& start,
                                                  WindowId owner) override {
    return inner_.PickFolder(caption, start, owner);
  }
  std::optional<std::filesystem::path> PickDisc(const std::string& caption, const std::filesystem::path& start,
                                                WindowId owner) override {
    return inner_.PickDisc(caption, start, owner);
  }
  std::vector<std::filesystem::path> PickFiles(const std::string& caption, const std::string& filter,
                                               WindowId owner) override {
    return inner_.PickFiles(caption, filter, owner);
  }
  void ShowHelp(int context) override { inner_.ShowHelp(context); }
  void ShowHelpIndex() override { inner_.ShowHelpIndex(); }
  void QuitHelp() override { inner_.QuitHelp(); }
  int RunModal(const WindowRequest& request, WindowPresenter& presenter) override {
    return inner_.RunModal(request, presenter);
  }
  WindowId OpenWindow(const WindowRequest& request, WindowPresenter& presenter) override {
    return inner_.OpenWindow(request, presenter);
  }
  void CloseWindow(WindowId window) override { inner_.CloseWindow(window); }
  [[noreturn]] void EndProgram(int exitCode) override {
    inner_.EndProgram(exitCode);
    std::abort();  // no seam returns from it
  }

 protected:
  UiSeam& Inner() { return inner_; }

 private:
  UiSeam& inner_;
};

}  // namespace quarnex
