// The outcome of an operation that can fail on outside input (a file, a flag, a script line, a
// request from a scenario). Both types are [[nodiscard]], so a caller cannot drop a failure
// without saying so; a failure's message tells a person what was wrong, where, and how to fix it.
#pragma once

#include <cassert>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;

  // A failure. `what` says what was wrong ("expects a number, got \"fast\""); `where` names the
  // place (a file, a file and line, a key, an object's path); `fix` says how to put it right
  // ("write a number such as 0.5"). `what` must not be empty.
  static Status Error(std::string what, std::string where = {}, std::string fix = {});

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }

  const std::string& What() const { return what_; }
  const std::string& Where() const { return where_; }
  const std::string& Fix() const { return fix_; }

  // The whole text, "where: what; fix", leaving out the parts that are empty; "" on success.
  std::string Message() const;

  // The same failure seen from an outer place: In("game.json") on a failure at `key "A.b"` is a
  // failure at `game.json: key "A.b"`. Success stays success.
  Status In(const std::string& outer) const&;
  Status In(const std::string& outer) &&;

  // Adds a hint on how to fix it, unless the failure already has one. Success stays success.
  Status WithFix(std::string fix) &&;

  friend bool operator==(const Status&, const Status&) = default;
  // "ok", or the message; so test failures and logs show it readably.
  friend std::ostream& operator<<(std::ostream& os, const Status& status);

 private:
  bool failed_ = false;
  std::string what_;
  std::string where_;
  std::string fix_;
};

// A value, or the Status of why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}            // NOLINT(google-explicit-constructor)
  Result(Status failure) : failure_(std::move(failure)) {  // NOLINT(google-explicit-constructor)
    assert(!failure_.Ok() && "a Result holds a value or a failure, never a successful Status");
  }

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }

  // Success when there is a value.
  const Status& GetStatus() const { return failure_; }

  T& Value() & {
    Checked();
    return *value_;
  }
  const T& Value() const& {
    Checked();
    return *value_;
  }
  T&& Value() && {
    Checked();
    return std::move(*value_);
  }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }

  T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  T ValueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }

  // The same failure seen from an outer place (see Status::In); a value stays as it is.
  Result In(const std::string& outer) && {
    if (!Ok()) failure_ = std::move(failure_).In(outer);
    return std::move(*this);
  }

 private:
  void Checked() const {
    assert(value_ && "reading the value of a failed Result: check Ok() first");
  }

  std::optional<T> value_;
  Status failure_;
};
