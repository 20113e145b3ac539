#include "platform/ui/selectable.h"

REGISTER_CLASS(Selectable);

std::string Selectable::RefuseReason() const {
  std::string what = GetClassInfo().name + " \"" + gameObject()->Path() + "\"";
  if (!gameObject()->activeInHierarchy()) return what + " is not active";
  if (!enabled()) return what + " is disabled";
  if (!interactable) return what + " is not interactable";
  return {};
}
