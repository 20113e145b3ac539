// A trigger volume the level wires without code: entering, staying in and leaving it fire three
// events, for whatever passes its tag and component tests.
#pragma once

#include <string>

#include "gameplay/trigger_handler_base.h"

class GenericTriggerHandler : public TriggerHandlerBase {
  COMPONENT(GenericTriggerHandler)
 public:
  Ref<Component> CollisionWith;
  std::string CollisionTag;

  static void Describe(auto& c) {
    DescribeTests(c);
    c.Field("CollisionWith", &GenericTriggerHandler::CollisionWith)
        .Field("CollisionTag", &GenericTriggerHandler::CollisionTag);
  }

 protected:
  TriggerFilter Filter() const override { return FilterWith(CollisionWith.get(), CollisionTag); }
};
