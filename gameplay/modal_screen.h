// What the pause, level-complete and level-fail screens share: the dialog that grows in and
// shrinks out, the restart and home buttons, and carrying out the chosen exit once the screen
// has closed (on being disabled).
#pragma once

#include "platform/object/game_object.h"
#include "platform/ui/button.h"

class ModalScreen : public Component {
 public:
  Ref<GameObject> DialougRef;
  Ref<Button> RestartBtn;
  Ref<Button> HomeBtn;
  float ScaleSpeed = 0.35f;

  void OnEnable() override;
  void OnDisable() override;

  Routine ScrollNow();
  Routine UnScrollNow();

  void RestartBtnClick();
  void HomeBtnClick();

  template <class T>
  static void DescribeDialog(ClassBuilder<T>& c) {
    c.template Field<Ref<GameObject>>("DialougRef", &T::DialougRef);
  }
  template <class T>
  static void DescribeExits(ClassBuilder<T>& c) {
    c.template Field<Ref<Button>>("RestartBtn", &T::RestartBtn)
        .template Field<Ref<Button>>("HomeBtn", &T::HomeBtn);
  }
  template <class T>
  static void DescribeTiming(ClassBuilder<T>& c) {
    c.template Field<float>("ScaleSpeed", &T::ScaleSpeed)
        .Above(0)
        .template Field<bool>("isRestart", &T::isRestart)
        .template Field<bool>("isHome", &T::isHome);
    c.Method("RestartBtnClick", &T::RestartBtnClick).Method("HomeBtnClick", &T::HomeBtnClick);
  }

 protected:
  // Right after the grow animation starts: the coin screens pay here.
  virtual void Opened() {}
  // Once the grow animation has finished.
  virtual void ScrolledIn() {}
  // The screen's own buttons besides restart and home; bound once, at the first opening.
  virtual void BindOwnButtons() {}
  // Closed with neither restart nor home chosen: the screen's own exit, if it has one.
  virtual void TakeOtherExit() {}
  // Restart from this screen.
  virtual void Restart() = 0;

  static void ClearEndFlags();
  // Puts the loading overlay up and destroys the spawned level.
  static void LeaveLevel();
  // Destroys the spawned level without an overlay (the loader scene brings its own).
  static void DestroyLevel();

  bool isRestart = false;
  bool isHome = false;

 private:
  void GoHome();
  bool bound_ = false;
};
