/*
 * Holds named panels in registration order, each with a builder and an open flag. Changing a panel
 * only edits this list; builders run in BuildOpen alone, and only for open panels.
 */
#include "platform/app/debug_panel.h"

#include <algorithm>

namespace {
struct Panel {
  std::string name;
  DebugPanels::Builder build;
  bool open = false;
};
std::vector<Panel> panels;

// The pointer reaches into the vector, so it is good only until a panel is added or removed.
Panel* Find(const std::string& name) {
  auto found = std::find_if(panels.begin(), panels.end(),
                            [&](const Panel& panel) { return panel.name == name; });
  return found == panels.end() ? nullptr : &*found;
}
}  // namespace

void DebugPanels::Set(const std::string& name, Builder build) {
  if (Panel* panel = Find(name)) {
    // The panel keeps its place and its open flag, so an open one stays open with the new builder.
    panel->build = std::move(build);
    return;
  }
  panels.push_back({name, std::move(build), false});
}

void DebugPanels::Remove(const std::string& name) {
  std::erase_if(panels, [&](const Panel& panel) { return panel.name == name; });
}

void DebugPanels::SetOpen(const std::string& name, bool open) {
  if (Panel* panel = Find(name)) panel->open = open;
}

void DebugPanels::Toggle(const std::string& name) {
  if (Panel* panel = Find(name)) panel->open = !panel->open;
}

bool DebugPanels::IsOpen(const std::string& name) {
  Panel* panel = Find(name);
  return panel && panel->open;
}

std::vector<DebugPanelModel> DebugPanels::BuildOpen() {
  std::vector<DebugPanelModel> models;
  // Copied: a builder may not register panels, but a model's buttons outlive this call.
  for (const Panel& panel : std::vector<Panel>(panels))
    if (panel.open && panel.build) models.push_back(panel.build());
  return models;
}
