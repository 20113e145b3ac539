/*
 * Builds failures and adds context as they travel outwards. WithFix keeps the innermost hint,
 * while In puts each outer place in front.
 */
#include "platform/status/status.h"

#include <ostream>

Status Status::Error(std::string what, std::string where, std::string fix) {
  assert(!what.empty() && "a failure says what was wrong");
  Status status;
  status.failed_ = true;
  status.what_ = std::move(what);
  status.where_ = std::move(where);
  status.fix_ = std::move(fix);
  return status;
}

std::string Status::Message() const {
  if (!failed_) return {};
  std::string text = where_.empty() ? what_ : where_ + ": " + what_;
  if (!fix_.empty()) text += "; " + fix_;
  return text;
}

Status Status::In(const std::string& outer) const& {
  // The copy is a temporary, so this picks the && overload instead of calling itself.
  return Status(*this).In(outer);
}

Status Status::In(const std::string& outer) && {
  if (failed_ && !outer.empty()) where_ = where_.empty() ? outer : outer + ": " + where_;
  return std::move(*this);
}

Status Status::WithFix(std::string fix) && {
  if (failed_ && fix_.empty()) fix_ = std::move(fix);
  return std::move(*this);
}

std::ostream& operator<<(std::ostream& os, const Status& status) {
  return os << (status.Ok() ? std::string("ok") : status.Message());
}
