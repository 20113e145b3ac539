// The second kind of level-wired trigger volume: the same three events and tests as
// GenericTriggerHandler, with its component and tag fields in lower camel case.
#pragma once

#include <string>

#include "gameplay/trigger_handler_base.h"

class SimpleTriggerHandler : public TriggerHandlerBase {
  COMPONENT(SimpleTriggerHandler)
 public:
  Ref<Component> collisionWith;
  std::string collisionTag;

  static void Describe(auto& c) {
    DescribeTests(c);
    c.Field("collisionWith", &SimpleTriggerHandler::collisionWith)
        .Field("collisionTag", &SimpleTriggerHandler::collisionTag);
  }

 protected:
  TriggerFilter Filter() const override { return FilterWith(collisionWith.get(), collisionTag); }
};
