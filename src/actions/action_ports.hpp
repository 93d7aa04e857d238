#pragma once
// What the file actions reach outside themselves, each behind a small
// interface so that the desktop program puts its viewers and runner behind
// them and tests put recording doubles.
#include <atomic>
#include <string>
#include <string_view>

#include "actions/program_runner.hpp"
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
// keeps the windows working until it has ended; tests run it in place. The
// request's progress is called on the thread that called Run: between the
// blocks when it runs in place, every so often while it runs on a thread.
class UnzipRunner {
 public:
  virtual ~UnzipRunner() = default;
  virtual UnzipResult Run(const UnzipRequest& request) = 0;
  // True when the event loop runs while the command does.
  virtual bool KeepsWindowsWorking() const { return false; }
};

// UNZIP in the calling thread.
class InPlaceUnzip : public UnzipRunner {
 public:
  UnzipResult Run(const UnzipRequest& request) override { return UnzipMembers(request); }
};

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
