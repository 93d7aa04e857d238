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

void DefaultHandler(const IoError& error) {
  std::fprintf(stderr, "%s\n", FormatIoErrorReport(error).c_str());
  std::fflush(stderr);
  std::exit(error.code);
}

FatalIoHandler& Handler() {
  static FatalIoHandler handler = DefaultHandler;
  return handler;
}

}  // namespace

std::string FormatIoErrorReport(const IoError& error) {
  std::string text = "Runtime error " + std::to_string(error.code) + ": " + Describe(error.code);
  if (!error.file.empty()) text += " on " + error.file;
  return text;
}

FatalIoHandler SetFatalIoHandler(FatalIoHandler handler) {
  FatalIoHandler previous = std::move(Handler());
  Handler() = handler ? std::move(handler) : FatalIoHandler(DefaultHandler);
  return previous;
}

void RaiseFatalIo(int code, const std::string& file) {
  Handler()(IoError{code, file});
  std::abort();
}

}  // namespace quarnex
