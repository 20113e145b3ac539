// The second kind of level-wired trigger volume: the same three events and tests as
// GenericTriggerHandler, with its component and tag fields in lower camel case.
#pragma once

#include <string>

#include "gameplay/trigger_filter.h"
#include "platform/object/game_object.h"
#include "platform/ui/ui_event.h"

class SimpleTriggerHandler : public Component {
  COMPONENT(SimpleTriggerHandler)
 public:
  bool isInRoot = false;
  bool withTag = false;
  bool withComponent = false;
  Ref<Component> collisionWith;
  std::string collisionTag;
  UIEvent<> onEnter;
  UIEvent<> onStay;
  UIEvent<> onExit;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  static void Describe(ClassBuilder<SimpleTriggerHandler>& c) {
    c.Field("isInRoot", &SimpleTriggerHandler::isInRoot)
        .Field("withTag", &SimpleTriggerHandler::withTag)
        .Field("withComponent", &SimpleTriggerHandler::withComponent)
        .Field("collisionWith", &SimpleTriggerHandler::collisionWith)
        .Field("collisionTag", &SimpleTriggerHandler::collisionTag);
  }

 private:
  void React(const Collider& other, UIEvent<>& event, const char* name);
};
