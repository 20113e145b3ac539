// An animator reduced to what the game drives: named boolean parameters that the window backend
// turns into motion. Only the parameters it declares can be set, as in the engine.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/property.h"

class Animator : public Component {
  COMPONENT(Animator)
 public:
  std::vector<std::string> parameters;

  // An undeclared parameter is a scene fault: logged and ignored.
  void SetBool(std::string_view parameter, bool value);
  // False for a parameter never set (or not declared).
  bool GetBool(std::string_view parameter) const;
  bool HasParameter(std::string_view parameter) const;

  static void Describe(ClassBuilder<Animator>& c) {
    EnabledProperty(c);
    c.Field("parameters", &Animator::parameters);
  }

 private:
  std::map<std::string, bool, std::less<>> bools_;
};
