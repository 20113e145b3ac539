// An editor-made list of operations to call when something happens: each entry names an
// operation of a target component (through its class's operation table) with fixed arguments.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/component.h"
#include "platform/reflect/class_info.h"
#include "platform/status/status.h"

class ActionList {
 public:
  // Resolved at once: fails naming the class and operation when the target's class declares no
  // such operation; nothing is added then.
  Status Bind(Component* target, std::string_view operation, std::vector<Json> arguments = {});
  void AddListener(std::function<void()> listener);
  // Calls every entry once, in the order added. An entry whose target was destroyed is skipped;
  // a failing entry is logged and the rest still run.
  void Invoke();
  size_t Count() const { return entries.size(); }

 private:
  struct Entry {
    Ref<Component> target;
    const MethodInfo* operation = nullptr;
    std::vector<Json> arguments;
    std::function<void()> listener;
  };
  std::vector<Entry> entries;
};
