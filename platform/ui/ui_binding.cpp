/*
 * Turns a method name into a listener on a widget's event. Each Bind resolves the name against the
 * target's class straight away and aborts the process on a null target, an unknown name or a wrong
 * argument count. The listener then holds the resolved method and a Ref to the target, so firing
 * needs no lookup by name. Failures at that point are logged and the program goes on.
 */
#include "platform/ui/ui_binding.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log/log.h"
#include "platform/reflect/class_info.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace {
[[noreturn]] void BindingFault(const std::string& message) {
  std::fprintf(stderr, "scene binding fault: %s\n", message.c_str());
  std::abort();
}

std::string Describe(const Component* component) {
  return component->GetClassInfo().name + " on \"" + component->gameObject()->Path() + "\"";
}

const MethodInfo& Resolve(Component* widget, Component* target, std::string_view method,
                          size_t argumentCount) {
  if (!target)
    BindingFault(Describe(widget) + " is bound to \"" + std::string(method) + "\" of no target");
  const MethodInfo* found = target->GetClassInfo().FindMethod(method, argumentCount);
  // Looking again without the count lets a name that exists with other parameters reach the count
  // fault below, instead of being reported as undeclared.
  if (!found) found = target->GetClassInfo().FindMethod(method);
  if (!found)
    BindingFault(Describe(widget) + " is bound to " + Describe(target) + "." + std::string(method) +
                 ", which its class does not declare");
  if (found->parameterTypes.size() != argumentCount)
    BindingFault(Describe(widget) + " passes " + std::to_string(argumentCount) +
                 " argument(s) to " + Describe(target) + "." + std::string(method) +
                 ", which takes " + std::to_string(found->parameterTypes.size()));
  return *found;
}

// The call made when the event fires; the target may have been destroyed since binding.
void Call(const Ref<Component>& target, const MethodInfo& method,
          const std::vector<Json>& arguments) {
  Component* live = target.get();
  if (!live) {
    Debug::LogError("bound operation " + method.name + " called on a destroyed target");
    return;
  }
  // The class's own cast turns the Component pointer into the one invoke takes. A refusal ends in
  // the log because an event has no caller to return it to.
  if (Status ran = method.invoke(live->GetClassInfo().cast(live), arguments); !ran)
    Debug::LogError(Describe(live) + "." + method.name + ": " + ran.Message());
}

template <class Widget>
void BindValue(Widget* widget, Component* target, std::string_view method) {
  const MethodInfo& resolved = Resolve(widget, target, method, 1);
  // The MethodInfo is captured by reference, so it must outlive the listener; the target may go
  // first, which Call checks.
  widget->onValueChanged.AddListener([ref = Ref<Component>(target), &resolved](auto value) {
    Call(ref, resolved, {Json(value)});
  });
}
}  // namespace

void Bind(Button* button, Component* target, std::string_view method, std::vector<Json> arguments) {
  const MethodInfo& resolved = Resolve(button, target, method, arguments.size());
  button->onClick.AddListener(
      [ref = Ref<Component>(target), &resolved, arguments] { Call(ref, resolved, arguments); });
}

void Bind(Slider* slider, Component* target, std::string_view method) {
  BindValue(slider, target, method);
}
void Bind(Toggle* toggle, Component* target, std::string_view method) {
  BindValue(toggle, target, method);
}
void Bind(Dropdown* dropdown, Component* target, std::string_view method) {
  BindValue(dropdown, target, method);
}
