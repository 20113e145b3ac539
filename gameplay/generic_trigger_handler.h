// A trigger volume the level wires without code: entering, staying in and leaving it fire three
// events, for whatever passes its tag and component tests.
#pragma once

#include <string>

#include "gameplay/trigger_filter.h"
#include "platform/object/game_object.h"
#include "platform/ui/ui_event.h"

class GenericTriggerHandler : public Component {
  COMPONENT(GenericTriggerHandler)
 public:
  bool isInRoot = false;
  bool withTag = false;
  bool withComponent = false;
  Ref<Component> CollisionWith;
  std::string CollisionTag;
  UIEvent<> onEnter;
  UIEvent<> onStay;
  UIEvent<> onExit;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  static void Describe(ClassBuilder<GenericTriggerHandler>& c) {
    c.Field("isInRoot", &GenericTriggerHandler::isInRoot)
        .Field("withTag", &GenericTriggerHandler::withTag)
        .Field("withComponent", &GenericTriggerHandler::withComponent)
        .Field("CollisionWith", &GenericTriggerHandler::CollisionWith)
        .Field("CollisionTag", &GenericTriggerHandler::CollisionTag);
  }

 private:
  void React(const Collider& other, UIEvent<>& event, const char* name);
};
