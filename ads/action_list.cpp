/*
 * Turns operation names into method pointers when an entry is added, so that a later Invoke needs
 * no lookup. Bind and AddListener fill one shared list, and Invoke tells the two kinds of entry
 * apart by whether the listener is set.
 */
#include "ads/action_list.h"

#include "platform/log/log.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

Status ActionList::Bind(Component* target, std::string_view operation,
                        std::vector<Json> arguments) {
  if (!target)
    return Status::Error("cannot bind \"" + std::string(operation) + "\" to a missing component");
  const ClassInfo& info = target->GetClassInfo();
  const MethodInfo* method = info.FindMethod(operation, arguments.size());
  if (!method) {
    // Repeated by name alone just to choose the message: a known name with the wrong argument
    // count, or an unknown name.
    if (info.FindMethod(operation))
      return Status::Error(info.name + " has no operation \"" + std::string(operation) +
                           "\" taking " + std::to_string(arguments.size()) + " argument(s)");
    return Status::Error(info.name + " has no operation \"" + std::string(operation) + "\"");
  }
  entries.push_back({Ref<Component>(target), method, std::move(arguments), nullptr});
  return {};
}

void ActionList::AddListener(std::function<void()> listener) {
  entries.push_back({Ref<Component>(), nullptr, {}, std::move(listener)});
}

void ActionList::Invoke() {
  // Copied: an operation may bind more entries to this list.
  std::vector<Entry> calls = entries;
  for (const Entry& entry : calls) {
    if (entry.listener) {
      try {
        entry.listener();
      } catch (const std::exception& e) {
        Debug::LogError(std::string("action listener failed: ") + e.what());
      }
      continue;
    }
    // Read at this entry's turn and not before the loop, since an earlier entry may have destroyed
    // the target.
    Component* target = entry.target.get();
    if (!target) continue;
    World::Guard(target, entry.operation->name.c_str(), [&] {
      Status ran = entry.operation->invoke(target->GetClassInfo().cast(target), entry.arguments);
      if (!ran)
        Debug::LogError(target->GetClassInfo().name + "." + entry.operation->name + ": " +
                        ran.Message());
    });
  }
}
