/*
 * Keeps open popups in a vector whose back is the topmost one. Press and Dismiss act on that one
 * alone, and both take it off the stack before running its callback.
 */
#include "platform/packages/native_popup.h"

#include <fmt/format.h>

namespace {
std::vector<Popup> stack;
}  // namespace

void NativePopup::Show(std::string title, std::string message, std::vector<PopupAction> actions,
                       std::function<void()> onDismiss) {
  stack.push_back({std::move(title), std::move(message), std::move(actions), std::move(onDismiss)});
}

Status NativePopup::Press(std::string_view label) {
  if (stack.empty())
    return Status::Error(fmt::format("no native popup is open to press \"{}\"", label));
  Popup& top = stack.back();
  std::function<void()> callback;
  bool found = false;
  std::string labels;
  for (const auto& action : top.actions) {
    // The first action with the label wins; the loop still runs on to collect the labels for the
    // error message.
    if (!found && action.label == label) {
      // The callback is copied out because pop_back destroys the popup, and top with it.
      callback = action.callback;
      found = true;
    }
    labels += fmt::format("{}\"{}\"", labels.empty() ? "" : ", ", action.label);
  }
  if (!found) {
    return Status::Error(fmt::format("popup \"{}\" has no action \"{}\" (actions: {})", top.title,
                                     label, labels.empty() ? "none" : labels));
  }
  stack.pop_back();
  if (callback) callback();
  return {};
}

Status NativePopup::Dismiss() {
  if (stack.empty()) return Status::Error("no native popup is open to dismiss");
  // Moving is enough here, as the popup is discarded on the next line.
  std::function<void()> onDismiss = std::move(stack.back().onDismiss);
  stack.pop_back();
  if (onDismiss) onDismiss();
  return {};
}

const Popup* NativePopup::Top() {
  return stack.empty() ? nullptr : &stack.back();
}

size_t NativePopup::Count() {
  return stack.size();
}

void NativePopup::Clear() {
  stack.clear();
}
