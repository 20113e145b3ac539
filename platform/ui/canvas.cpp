/*
 * Keeps one process-wide list of the enabled canvases, sorted by the creation number each canvas
 * takes when constructed. Enabling inserts a canvas at its sorted place and disabling removes it,
 * so callers of Enabled see creation order, not the order of enabling.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Canvas);

namespace {
std::vector<Canvas*>& EnabledList() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

uint64_t Canvas::NextSequence() {
  static uint64_t sequence = 0;
  return ++sequence;
}

void Canvas::OnEnable() {
  auto& list = EnabledList();
  // With canvases 1, 2 and 3 listed, disabling 2 and enabling it again puts it back between 1 and
  // 3. The search also finds a canvas already listed, which keeps it from being entered twice.
  auto at = std::lower_bound(list.begin(), list.end(), this, [](const Canvas* a, const Canvas* b) {
    return a->created_ < b->created_;
  });
  if (at == list.end() || *at != this) list.insert(at, this);
}

void Canvas::OnDisable() {
  std::erase(EnabledList(), this);
}

const std::vector<Canvas*>& Canvas::Enabled() {
  return EnabledList();
}
