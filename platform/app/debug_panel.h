// Developer panels drawn over the game in the window. The game describes a panel as a model
// (sections of rows: a line of text and its buttons) rebuilt each time it is drawn; the window
// draws the open ones after the frame's update, and a pressed button's action runs on the main
// loop at the start of the next frame, like any input. Headless runs build nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct DebugButton {
  std::string label;
  std::function<void()> press;
};

struct DebugRow {
  std::string text;
  std::vector<DebugButton> buttons;
};

struct DebugSection {
  std::string title;
  std::vector<DebugRow> rows;
};

struct DebugPanelModel {
  std::string title;
  std::vector<DebugSection> sections;
};

class DebugPanels {
 public:
  using Builder = std::function<DebugPanelModel()>;

  // Registers the panel `name`, or replaces its builder; a new panel starts closed.
  static void Set(const std::string& name, Builder build);
  static void Remove(const std::string& name);
  static void SetOpen(const std::string& name, bool open);
  static void Toggle(const std::string& name);
  static bool IsOpen(const std::string& name);
  // The models of the open panels, built now, in the order the panels were registered.
  static std::vector<DebugPanelModel> BuildOpen();
};
