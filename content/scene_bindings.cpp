/*
 * Turns each row of a binding table into a live connection. ApplyBindings walks the rows in order,
 * finds the source object by its path, asks ResolveTarget for the receiving component, then
 * attaches the named operation to the button's click or the rewarded handler's action. Lookups
 * happen once, at this point, so the objects a row names must already exist under the root.
 */
#include "content/scene_bindings.h"

#include <cstdio>
#include <cstdlib>

#include "ads/simple_rewarded_video_handler.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_binding.h"

namespace {
// Never returns, which is why callers use a pointer straight after testing it and calling this.
[[noreturn]] void Fault(const GameObject& root, const SceneBinding& binding,
                        const std::string& problem) {
  std::fprintf(stderr, "scene binding fault in \"%s\": %s -> %s.%s: %s\n", root.name.c_str(),
               binding.source.c_str(), binding.targetClass.c_str(), binding.operation.c_str(),
               problem.c_str());
  std::abort();
}

// Depth-first search: an object's own components come before its children, and children go in
// order, so the first match wins. The class name must be equal as text.
Component* FindInTree(const GameObject& object, const std::string& className) {
  for (const auto& component : object.components())
    if (component->GetClassInfo().name == className) return component.get();
  for (const auto& child : object.children())
    if (Component* found = FindInTree(*child, className)) return found;
  return nullptr;
}

// An explicit path is final: if the object lacks the class, there is no fallback. With an empty
// path the tree is searched before the static slot, so a component in this canvas wins over a
// global instance. The shop's reward row, for example, names only ShopUIHandler.
Component* ResolveTarget(GameObject& root, const SceneBinding& binding) {
  if (!binding.targetPath.empty()) {
    GameObject* object = root.FindChild(binding.targetPath);
    if (!object) Fault(root, binding, "no object \"" + binding.targetPath + "\"");
    Component* found = object->GetComponent(binding.targetClass);
    if (!found)
      Fault(root, binding, "\"" + binding.targetPath + "\" has no " + binding.targetClass);
    return found;
  }
  if (Component* found = FindInTree(root, binding.targetClass)) return found;
  const ClassInfo* info = ClassRegistry::Find(binding.targetClass);
  if (!info) Fault(root, binding, "no class named " + binding.targetClass);
  // A class without a slot and a slot holding nothing both give null, which dynamic_cast passes
  // through to the same fault.
  Object* instance = info->instanceSlot ? info->instanceSlot() : nullptr;
  auto* component = dynamic_cast<Component*>(instance);
  if (!component) Fault(root, binding, "no " + binding.targetClass + " in the canvas or its slot");
  return component;
}
}  // namespace

void ApplyBindings(GameObject& root, const std::vector<SceneBinding>& table) {
  for (const SceneBinding& binding : table) {
    GameObject* source = root.FindChild(binding.source);
    if (!source) Fault(root, binding, "no object \"" + binding.source + "\"");
    Component* target = ResolveTarget(root, binding);
    switch (binding.event) {
      case BindingEvent::Click: {
        auto* button = source->GetComponent<Button>();
        if (!button) Fault(root, binding, "\"" + binding.source + "\" has no Button");
        Bind(button, target, binding.operation, binding.arguments);
        break;
      }
      case BindingEvent::Reward: {
        auto* handler = source->GetComponent<SimpleRewardedVideoHandler>();
        if (!handler)
          Fault(root, binding, "\"" + binding.source + "\" has no SimpleRewardedVideoHandler");
        if (Status bound =
                handler->RewardedAction.Bind(target, binding.operation, binding.arguments);
            !bound)
          Fault(root, binding, bound.Message());
        break;
      }
    }
  }
}
