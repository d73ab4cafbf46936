// The results of steps that can end a run early: Status when there is nothing to hand back,
// Result<T> when there is. The failure carries the message the user is shown, whole, so the
// caller only passes it on. A file that cannot be opened, read, positioned or written is not
// one of these: that raises FileError (platform/file_error.h).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace obscut {

class [[nodiscard]] Status {
 public:
  static Status Ok() { return Status(); }
  // `detail` adds the path and the system's reason where `message` gives none.
  static Status Failed(std::string message, std::string detail = {}) {
    return Status(std::move(message), std::move(detail));
  }

  bool ok() const { return !failed_; }
  // The message of a failed status; empty when it is ok.
  const std::string& message() const { return message_; }
  const std::string& detail() const { return detail_; }

 private:
  Status() = default;
  Status(std::string message, std::string detail)
      : message_(std::move(message)), detail_(std::move(detail)), failed_(true) {}

  std::string message_;
  std::string detail_;
  bool failed_ = false;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(const Status& failure)  // NOLINT: implicit, so a failure returns as it is
      : state_(std::in_place_index<1>, Failure{failure.message(), failure.detail()}) {}

  static Result Failed(std::string message) { return Result(Status::Failed(std::move(message))); }

  bool ok() const { return state_.index() == 0; }
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& message() const { return std::get<1>(state_).message; }
  // The failure as a Status, to hand on from a function that returns one.
  Status status() const {
    return ok() ? Status::Ok()
                : Status::Failed(std::get<1>(state_).message, std::get<1>(state_).detail);
  }

 private:
  struct Failure {
    std::string message;
    std::string detail;
  };
  std::variant<T, Failure> state_;
};

}  // namespace obscut
