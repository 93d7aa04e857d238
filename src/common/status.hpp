#pragma once
// What a step came to that either does its whole work or stops with a
// message for the user (the writer's and the indexer's steps: the message
// names what cannot be stored, read or written).
#include <string>
#include <utility>

namespace quarnex {

class [[nodiscard]] Status {
 public:
  static Status Done() { return Status(); }
  static Status Failed(std::string message) { return Status(std::move(message)); }

  bool Ok() const { return !failed_; }
  // Why the step failed; empty for a step that was done.
  const std::string& Message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

  bool failed_ = false;
  std::string message_;
};

}  // namespace quarnex
