// What the two level-wired trigger components share: the three reports (enter, stay, leave),
// each judged by the component's own tag and component test and firing its event once per
// test that matches. The two differ only in how their test fields are spelled.
#pragma once

#include "gameplay/trigger_filter.h"
#include "platform/object/game_object.h"
#include "platform/ui/ui_event.h"

class TriggerHandlerBase : public Component {
 public:
  bool isInRoot = false;
  bool withTag = false;
  bool withComponent = false;
  UIEvent<> onEnter;
  UIEvent<> onStay;
  UIEvent<> onExit;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 protected:
  // The fields both kinds spell alike, first in each one's table.
  template <class T>
  static void DescribeTests(ClassBuilder<T>& c) {
    c.Field("isInRoot", &T::isInRoot)
        .Field("withTag", &T::withTag)
        .Field("withComponent", &T::withComponent);
  }
  // The test as this component's fields set it.
  virtual TriggerFilter Filter() const = 0;
  TriggerFilter FilterWith(const Component* component, const std::string& tag) const {
    return {isInRoot ? Subject::Root : Subject::Collider, withTag, withComponent, component, tag};
  }

 private:
  void React(const Collider& other, UIEvent<>& event, const char* name);
};
