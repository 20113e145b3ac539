/*
 * Decides whether a widget can be used now. The checks run from the object to the component to its
 * flag, and only the first failure is reported.
 */
#include "platform/ui/selectable.h"

#include "platform/reflect/class_info.h"

REGISTER_CLASS(Selectable);

Status Selectable::Usable() const {
  std::string what = GetClassInfo().name + " \"" + gameObject()->Path() + "\"";
  if (!gameObject()->activeInHierarchy()) return Status::Error(what + " is not active");
  if (!enabled()) return Status::Error(what + " is disabled");
  if (!interactable) return Status::Error(what + " is not interactable");
  return {};
}
