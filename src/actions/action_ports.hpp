#pragma once
// What the file actions reach outside themselves, each behind a small
// interface so that the desktop program puts its viewers and runner behind
// them and tests put recording doubles.
#include <atomic>
#include <string>
#include <string_view>

#include "platform/dos_unzip.hpp"

namespace quarnex {

// The internal viewers and players, each on a readable DOS path.
class ActionViewers {
 public:
  virtual ~ActionViewers() = default;
  virtual void ViewGif(std::string_view path) = 0;  // through pictconv into the bitmap viewer
  virtual void ViewBmp(std::string_view path) = 0;
  virtual void PlayWav(std::string_view path) = 0;  // returns when the sound has ended
  virtual void PlayVoc(std::string_view path) = 0;
  // The text reader has read the file when this returns.
  virtual void OpenTextReader(std::string_view path) = 0;
};

// Other programs. wait: the caller deletes the file afterwards.
class ExternalPrograms {
 public:
  virtual ~ExternalPrograms() = default;
  // A configured viewer or player: its Command text, then the file.
  virtual void RunExternal(std::string_view command, std::string_view filePath, bool wait) = 0;
  // GRASPRT.EXE from the GL file's own folder.
  virtual void PlayGlFile(std::string_view filePath, bool wait) = 0;
};

// The UNZIP command. The desktop runs it off the event loop's thread and
// keeps the windows working until it has ended; tests run it in place.
class UnzipRunner {
 public:
  virtual ~UnzipRunner() = default;
  virtual UnzipResult Run(const UnzipRequest& request) = 0;
};

}  // namespace quarnex

namespace quarnex {

// The "Please Wait" window of the main frame while UNZIP runs.
class WaitWindow {
 public:
  virtual ~WaitWindow() = default;
  virtual void Show(const std::string& caption, const std::string& text) = 0;
  virtual void Close() = 0;
};

class NoWaitWindow : public WaitWindow {
 public:
  void Show(const std::string&, const std::string&) override {}
  void Close() override {}
};

}  // namespace quarnex

#include "actions/program_runner.hpp"

namespace quarnex {

// The program runner behind the file actions.
class RunnerPrograms : public ExternalPrograms {
 public:
  explicit RunnerPrograms(ProgramRunner& runner) : runner_(runner) {}
  void RunExternal(std::string_view command, std::string_view filePath, bool wait) override {
    runner_.RunExternal(command, filePath, wait);
  }
  void PlayGlFile(std::string_view filePath, bool wait) override { runner_.PlayGlFile(filePath, wait); }

 private:
  ProgramRunner& runner_;
};

}  // namespace quarnex
