// The platform's native popup dialog: a stack of open popups, each with a title, a message,
// labelled actions and an optional dismiss callback. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status/status.h"

struct PopupAction {
  std::string label;
  std::function<void()> callback;
};

struct Popup {
  std::string title;
  std::string message;
  std::vector<PopupAction> actions;
  std::function<void()> onDismiss;
};

class NativePopup {
 public:
  static void Show(std::string title, std::string message, std::vector<PopupAction> actions,
                   std::function<void()> onDismiss = nullptr);
  // Closes the topmost popup, then runs the chosen action's callback (so a callback may open a
  // new popup). Fails, changing nothing, when no popup is open or it has no action with that
  // label.
  static Status Press(std::string_view label);
  // Closes the topmost popup, then runs its dismiss callback if it has one. Fails when no popup
  // is open.
  static Status Dismiss();
  // The topmost popup, or nullptr; valid until the stack changes.
  static const Popup* Top();
  static size_t Count();
  static void Clear();
};
