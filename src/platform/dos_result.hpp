#pragma once
// What a call of the DOS layer gives back: its value, or the DOS error that
// stopped it. The error is the run-time library's code (file not found,
// access denied, disk read error, ...) and, where the caller shows the
// failure to the person, the text that says what went wrong.
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "platform/fatal_io.hpp"

namespace quarnex {

struct DosError {
  IoErrorCode code = kIoDiskRead;
  std::string message;  // the cause, in words, where one is shown; else empty
};

// The DOS error for a failed host call's errno.
inline IoErrorCode IoCodeForErrno(int err) {
  switch (err) {
    case ENOENT: return kIoFileNotFound;
    case ENOTDIR: return kIoPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kIoAccessDenied;
    default: return kIoDiskRead;
  }
}

template <typename T>
class DosResult {
 public:
  DosResult(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  DosResult(DosError error) : error_(std::move(error)) {}  // NOLINT: an error is a failure

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }

  // The value; only when Ok().
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  // The error; only when !Ok().
  const DosError& Error() const { return error_; }
  IoErrorCode Code() const { return error_.code; }
  const std::string& Message() const { return error_.message; }

  // The value for whoever keeps it apart from the error.
  std::optional<T> TakeValue() && { return std::move(value_); }

 private:
  std::optional<T> value_;
  DosError error_;
};

// A call that gives back nothing but whether it worked.
template <>
class DosResult<void> {
 public:
  DosResult() = default;
  DosResult(DosError error) : failed_(true), error_(std::move(error)) {}  // NOLINT: an error is a failure

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }

  const DosError& Error() const { return error_; }
  IoErrorCode Code() const { return error_.code; }
  const std::string& Message() const { return error_.message; }

 private:
  bool failed_ = false;
  DosError error_;
};

using DosStatus = DosResult<void>;

}  // namespace quarnex
