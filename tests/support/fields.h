// Reads a component's field the way the scenario runner does: through its class's field table,
// so a test sees the value a scenario's `expect Class.Field` would.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/object/component.h"
#include "platform/reflect/class_info.h"

namespace testsupport {

// Null, with a test failure, when the class has no such field.
inline Json ReadField(Component* component, std::string_view field) {
  const ClassInfo& info = component->GetClassInfo();
  const FieldInfo* found = info.FindField(field);
  if (!found) {
    ADD_FAILURE() << info.name << " has no field " << field;
    return Json();
  }
  return found->get(info.cast(component));
}

}  // namespace testsupport
