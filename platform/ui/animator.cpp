#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/log/log.h"

REGISTER_CLASS(Animator);

bool Animator::HasParameter(std::string_view parameter) const {
  return std::find(parameters.begin(), parameters.end(), parameter) != parameters.end();
}

void Animator::SetBool(std::string_view parameter, bool value) {
  if (!HasParameter(parameter)) {
    Debug::LogWarning("Animator on \"" + gameObject()->Path() + "\": parameter \"" +
                      std::string(parameter) + "\" does not exist");
    return;
  }
  bools_.insert_or_assign(std::string(parameter), value);
}

bool Animator::GetBool(std::string_view parameter) const {
  auto it = bools_.find(parameter);
  return it != bools_.end() && it->second;
}
