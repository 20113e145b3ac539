// Scene bindings: a widget's event calls a target component's operation by name, as the scenes
// in content/ wire them. The operation is resolved when bound, so a misspelt name fails at once.
#pragma once

#include <string_view>
#include <vector>

#include "platform/reflect/describe.h"

class Component;
class Button;
class Slider;
class Toggle;
class Dropdown;

// On click, calls `method` on `target` with the fixed arguments.
void Bind(Button* button, Component* target, std::string_view method,
          std::vector<Json> arguments = {});
// On each change, calls `method` on `target` with the widget's new value as the only argument.
void Bind(Slider* slider, Component* target, std::string_view method);
void Bind(Toggle* toggle, Component* target, std::string_view method);
void Bind(Dropdown* dropdown, Component* target, std::string_view method);
