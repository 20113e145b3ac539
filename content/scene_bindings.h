// The scene's wiring as data: which widget event calls which operation of which component.
// One table per canvas, applied by ApplyBindings once the canvas is built.
#pragma once

#include <string>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/codec.h"

enum class BindingEvent {
  Click,   // the button at `source` is clicked
  Reward,  // the rewarded-video handler on `source` grants its reward
};

struct SceneBinding {
  BindingEvent event = BindingEvent::Click;
  std::string source;  // path of the widget (or rewarded-video handler) under the canvas root
  // Path of the target's object under the root; empty: the first component of targetClass in
  // the canvas, else the live instance in that class's static slot.
  std::string targetPath;
  std::string targetClass;
  std::string operation;
  std::vector<Json> arguments;
};

// A binding that names a missing widget, component or operation is a fault of the scene: it
// stops the game with a message naming the binding, as an unbindable editor event would.
void ApplyBindings(GameObject& root, const std::vector<SceneBinding>& table);
