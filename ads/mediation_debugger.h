// The mediation debugger: a panel over the game (F9, or open from the start with --ads-debug)
// showing every adapter's state and counts, each placement's waterfall and last walk and the
// banner, with buttons to load and show each format of each network and to script its answers.
// It only reads the manager; the manager's behaviour changes only when a button is pressed.
#pragma once

#include "platform/app/debug_panel.h"

class AdsManager;

class MediationDebugger {
 public:
  static constexpr const char* kPanel = "Mediation debugger";
  // Developer switch: the panel is open as soon as the manager starts.
  static inline bool openAtStart = false;

  // Registers the panel for this manager; Detach removes it again.
  static void Attach(AdsManager& manager);
  static void Detach();
  // Once a frame: F9 opens and closes the panel.
  static void Update();
  static DebugPanelModel Build(AdsManager& manager);
};
