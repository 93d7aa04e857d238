#pragma once
// The run-time library's error report: a read or seek error on an open
// catalog file (and any file error an operation does not handle itself)
// names its input/output error code and ends the program. The front end
// installs the handler in its run context; tests install one that throws.
#include <functional>
#include <string>

namespace quarnex {

// The run-time library's input/output error codes that this program raises.
enum IoErrorCode : int {
  kIoFileNotFound = 2,
  kIoPathNotFound = 3,
  kIoAccessDenied = 5,
  kIoInvalidHandle = 6,
  kIoDiskRead = 100,
  kIoDiskWrite = 101,
  kIoFileNotOpen = 103,
};

struct IoError {
  int code = 0;
  std::string file;  // DOS path of the file involved, when known
};

// "Runtime error 100: disk read error on D:\00INDEX\0CDINDEX.DAT"
std::string FormatIoErrorReport(const IoError& error);

using FatalIoHandler = std::function<void(const IoError&)>;

// The handler a run has unless its front end installs another: prints the
// report on stderr and exits with the error code.
void ReportFatalIoAndExit(const IoError& error);

// Calls the handler (ReportFatalIoAndExit when it is empty); if it returns,
// the program aborts.
[[noreturn]] void RaiseFatalIo(const FatalIoHandler& handler, int code, const std::string& file);

}  // namespace quarnex
