#include "platform/fatal_io.hpp"

#include <cstdio>
#include <cstdlib>

namespace quarnex {
namespace {

const char* Describe(int code) {
  switch (code) {
    case kIoFileNotFound: return "file not found";
    case kIoPathNotFound: return "path not found";
    case kIoAccessDenied: return "file access denied";
    case kIoInvalidHandle: return "invalid file handle";
    case kIoDiskRead: return "disk read error";
    case kIoDiskWrite: return "disk write error";
    case kIoFileNotOpen: return "file not open";
    default: return "input/output error";
  }
}

}  // namespace

void ReportFatalIoAndExit(const IoError& error) {
  std::fprintf(stderr, "%s\n", FormatIoErrorReport(error).c_str());
  std::fflush(stderr);
  std::exit(error.code);
}

std::string FormatIoErrorReport(const IoError& error) {
  std::string text = "Runtime error " + std::to_string(error.code) + ": " + Describe(error.code);
  if (!error.file.empty()) text += " on " + error.file;
  return text;
}

void RaiseFatalIo(const FatalIoHandler& handler, int code, const std::string& file) {
  const IoError error{code, file};
  if (handler) {
    handler(error);
  } else {
    ReportFatalIoAndExit(error);
  }
  std::abort();
}

}  // namespace quarnex
