// The level-complete and level-fail screens' common part: paying the level's coins into the
// bank when the screen opens, and counting the payment and the new total up on screen.
#pragma once

#include "gameplay/level_rules.h"
#include "gameplay/modal_screen.h"
#include "platform/ui/text.h"

class CoinScreen : public ModalScreen {
 public:
  Ref<Text> CoinsEarned;
  Ref<Text> TotalCoinEarned;

  Routine ShowScore();

  template <class T>
  static void DescribeLabels(ClassBuilder<T>& c) {
    c.template Field<Ref<Text>>("CoinsEarned", &T::CoinsEarned)
        .template Field<Ref<Text>>("TotalCoinEarned", &T::TotalCoinEarned);
  }

 protected:
  explicit CoinScreen(LevelEnd end) : end_(end) {}

  void Opened() override;
  void ScrolledIn() override;
  void Restart() override;

 private:
  int Payment() const;
  LevelEnd end_ = LevelEnd::Complete;
};
