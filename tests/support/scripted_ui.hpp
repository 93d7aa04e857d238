#pragma once
// The UI seam of the tests: it records every message box, dialog and
// progress display, answers from queues the test fills, and turns the end
// of the program into an exception the test can expect.
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ui_seam.hpp"
#include "platform/fatal_io.hpp"

namespace quarnex::test {

struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
  int exitCode;
};

struct FatalIoRaised : std::runtime_error {
  explicit FatalIoRaised(const IoError& e) : std::runtime_error(FormatIoErrorReport(e)), error(e) {}
  IoError error;
};

// The fatal-I/O handler of the tests' run contexts: throws FatalIoRaised.
[[noreturn]] inline void ThrowFatalIoRaised(const IoError& e) { throw FatalIoRaised(e); }

struct ProgressRecord {
  std::string resource;
  std::string caption;
  std::string text;
  std::vector<std::pair<int, std::string>> updates;
  bool open = true;
};

class ScriptedUi : public UiSeam {
 public:
  // Answers: message boxes take the next queued answer, or OK (Yes for
  // Yes/No boxes) when the queue is empty.
  std::deque<int> messageAnswers;
  std::map<std::string, std::deque<DialogResponse>> dialogAnswers;
  std::deque<std::optional<std::string>> inputAnswers;
  std::deque<std::optional<std::string>> saveAnswers;

  std::vector<MessageRequest> messages;
  std::vector<DialogRequest> dialogs;
  std::vector<ProgressRecord> progress;
  std::vector<int> helpContexts;

  int ShowMessage(const MessageRequest& request) override;
  std::optional<std::string> InputLine(const std::string& caption, const std::string& prompt,
                                       const std::string& initial, WindowId owner) override;
  DialogResponse RunDialog(const DialogRequest& request) override;
  ProgressId OpenProgress(const std::string& resource, const std::string& caption, const std::string& text,
                          WindowId owner) override;
  void SetProgressText(ProgressId id, int controlId, const std::string& text) override;
  void CloseProgress(ProgressId id) override;
  std::optional<std::string> SaveFileName(const std::string& caption, const std::string& initialName,
                                          WindowId owner) override;
  void ShowHelp(int context) override;
  [[noreturn]] void EndProgram(int exitCode) override;

  // Every message text, in order, for compact assertions.
  std::vector<std::string> MessageTexts() const;
  bool AllProgressClosed() const;
};

}  // namespace quarnex::test
