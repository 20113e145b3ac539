#include "app/autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "app/autoplay_pilot.h"
#include "app/autoplay_report.h"
#include "content/levels_table.h"
#include "core/game_constants.h"
#include "core/game_manager.h"
#include "core/game_scenes.h"
#include "core/pref_catalogue.h"
#include "frontend/character_selection_ui_handler.h"
#include "frontend/dialoug_popup_handler.h"
#include "frontend/game_selection_ui_handler.h"
#include "frontend/level_selection_ui_handler.h"
#include "frontend/main_menu_ui_handler.h"
#include "gameplay/gameplay_handler.h"
#include "gameplay/level_complete_menu_ui_handler.h"
#include "gameplay/level_fail_menu_ui_handler.h"
#include "gameplay/level_manager.h"
#include "gameplay/mission_steps.h"
#include "gameplay/pause_menu_ui_handler.h"
#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/packages/first_person/fps_player.h"
#include "platform/packages/native_popup.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/world.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
// A player looks at a screen a moment before tapping, and reads end screens and popups.
constexpr double kGlanceSeconds = 0.4;
constexpr double kReadSeconds = 1.0;
// The one death is taken in the first level, on its way to the bridge: off the bank into the
// river, so the restart resumes at that stage.
constexpr int kDeathLevel = 0;
constexpr int kDeathStage = 3;
constexpr int kPauseLevel = 0;
constexpr int kDeathsAllowed = 3;
constexpr int kRewardedTries = 5;
constexpr double kRewardedRetrySeconds = 3;
constexpr double kRewardWaitSeconds = 12;

struct AutoplayStop {
  std::string reason;
};

enum class Progress { Running, Done };

struct Step {
  std::string what;
  std::function<Progress()> poll;
  // Seconds of virtual time the step may take; a step that keeps its own clock has none.
  std::optional<double> limit;
};

double Now() {
  return Time::unscaledTime;
}

bool Shown(const GameObject* object) {
  return object && object->activeInHierarchy();
}

template <class T>
bool Shown(const Ref<T>& ref) {
  if constexpr (std::is_same_v<T, GameObject>)
    return Shown(ref.get());
  else
    return ref && Shown(ref->gameObject());
}

template <class Screen>
Screen* ScreenOn(const Ref<GameObject>& object) {
  return object ? object->GetComponent<Screen>() : nullptr;
}

GameState State() {
  GameManager* manager = GameManager::gameManager.get();
  return manager ? manager->CurrentState : GameState::Initialization_VideoSplash;
}

bool Loading() {
  GameManager* manager = GameManager::gameManager.get();
  return !manager || manager->isLoading || GameObject::Find("Loading-Screen");
}

MainMenuUIHandler* MainMenu() {
  return MainMenuUIHandler::mainMenuUIHandler.get();
}

bool MainMenuReady() {
  MainMenuUIHandler* menu = MainMenu();
  return SceneManager::GetActiveSceneIndex() == GameScenes::kMain && menu &&
         Shown(menu->gameObject()) && State() == GameState::MainMenu && !Loading();
}

CharacterSelectionUIHandler* CharacterScreen() {
  MainMenuUIHandler* menu = MainMenu();
  return menu ? ScreenOn<CharacterSelectionUIHandler>(menu->CharacterSelection) : nullptr;
}

std::optional<int> NumberIn(const Ref<Text>& label) {
  if (!label) return std::nullopt;
  const std::string& text = label->text;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Text* CoinDisplay() {
  MainMenuUIHandler* menu = MainMenu();
  GameObject* amount = menu && menu->CharacterSelection
                           ? menu->CharacterSelection->FindChild("Coins/Amount")
                           : nullptr;
  return amount ? amount->GetComponent<Text>() : nullptr;
}

class Autoplay {
 public:
  Autoplay(const AutoplayOptions& options, std::ostream& out) : options_(options), report_(out) {
    report_.tally().levelsWanted = options.levels;
  }

  int Run(const LaunchOptions& launch, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    if (Status launched = Runtime::Launch(launch); !launched) {
      err << launched.Message() << "\n";
      return 2;
    }
    Plan();
    std::string failure;
    try {
      report_.Observe();
      while (!steps_.empty()) {
        if (Application::HasQuit()) throw AutoplayStop{"the game quit"};
        Act();
        Engine::Frame(kFrameSeconds);
        report_.Observe();
      }
    } catch (const AutoplayStop& stop) {
      failure = stop.reason;
    } catch (const std::exception& fault) {
      failure = std::string("the game faulted: ") + fault.what();
    }
    AutoplayPilot::Release();
    Runtime::Quit(QuitKind::Clean);
    report_.PrintSummary();
    const std::chrono::duration<double> real = std::chrono::steady_clock::now() - started;
    err << fmt::format("autoplay: {:.2f} virtual seconds in {:.2f} real seconds\n",
                       report_.tally().virtualSeconds, real.count());
    if (failure.empty() && report_.tally().levelsCompleted < options_.levels)
      failure = fmt::format("only {} of {} levels were completed", report_.tally().levelsCompleted,
                            options_.levels);
    if (failure.empty()) return 0;
    err << "autoplay failed: " << failure << "\n";
    return 1;
  }

 private:
  const AutoplayOptions options_;
  AutoplayReport report_;
  std::deque<Step> steps_;
  std::optional<double> stepStarted_;
  std::optional<double> popupSince_;
  bool rewardedRefused_ = false;

  void Say(const std::string& line) { report_.Say(line); }

  // One frame's worth of the player's attention: a popup on top first, else the current step.
  void Act() {
    if (AnswerPopups()) return;
    Step& step = steps_.front();
    if (!stepStarted_) stepStarted_ = Now();
    if (step.poll() == Progress::Done) {
      steps_.pop_front();
      stepStarted_.reset();
      return;
    }
    if (step.limit && Now() - *stepStarted_ > *step.limit)
      throw AutoplayStop{fmt::format("{} did not happen within {:.0f} s", step.what, *step.limit)};
  }

  double Elapsed() const { return stepStarted_ ? Now() - *stepStarted_ : 0; }

  // Native popups and the in-game dialog cover the screen: read, then answer the plain way.
  bool AnswerPopups() {
    const Popup* top = NativePopup::Top();
    DialougPopupHandler* dialog = nullptr;
    if (GameObject* object = GameObject::Find("Dialoug Popup"))
      dialog = object->GetComponent<DialougPopupHandler>();
    if (!top && !(dialog && Shown(dialog->gameObject()))) {
      popupSince_.reset();
      return false;
    }
    AutoplayPilot::Release();
    if (!popupSince_) popupSince_ = Now();
    if (Now() - *popupSince_ < kReadSeconds) return true;
    popupSince_.reset();
    if (top) {
      const std::string title = top->title;
      std::string answer;
      for (const char* label : {"Ok", "No"})
        for (const PopupAction& action : top->actions)
          if (answer.empty() && action.label == label) answer = label;
      if (title == "Ad not available") rewardedRefused_ = true;
      // A popup that will not close covers the game for good: the run cannot go on.
      if (answer.empty()) {
        if (Status dismissed = NativePopup::Dismiss(); !dismissed)
          throw AutoplayStop{"popup \"" + title +
                             "\" could not be dismissed: " + dismissed.Message()};
        Say("popup \"" + title + "\" dismissed");
      } else {
        if (Status pressed = NativePopup::Press(answer); !pressed)
          throw AutoplayStop{"popup \"" + title + "\" refused " + answer + ": " +
                             pressed.Message()};
        Say("popup \"" + title + "\": " + answer);
      }
      return true;
    }
    const std::string heading = dialog->HeadingText ? dialog->HeadingText->text : "";
    if (heading == "Not Enough Coins") throw AutoplayStop{"the game said \"Not Enough Coins\""};
    if (!dialog->OkBtn) throw AutoplayStop{"dialog \"" + heading + "\" has no OK button"};
    if (Status tapped = dialog->OkBtn->Click(); !tapped)
      throw AutoplayStop{"dialog \"" + heading + "\" refused its OK: " + tapped.Message()};
    Say("dialog \"" + heading + "\": OK");
    return true;
  }

  void Then(std::string what, std::function<Progress()> poll, std::optional<double> limit) {
    steps_.push_back({std::move(what), std::move(poll), limit});
  }

  void WaitFor(std::string what, std::function<bool()> condition) {
    Then(
        std::move(what), [condition] { return condition() ? Progress::Done : Progress::Running; },
        options_.stepSeconds);
  }

  // Taps the button once it can be tapped and has been on screen a moment.
  void Tap(const std::string& what, std::function<Button*()> find) {
    Then(
        "a tap on " + what,
        [this, what, find] {
          Button* button = find();
          if (!button || !button->Usable() || Elapsed() < kGlanceSeconds) return Progress::Running;
          if (Status tapped = button->Click(); !tapped)
            throw AutoplayStop{"the tap on " + what + " was refused: " + tapped.Message()};
          Say("tap " + what);
          return Progress::Done;
        },
        options_.stepSeconds);
  }

  void TapIfShown(const std::string& what, std::function<Button*()> find) {
    Then(
        "a look for " + what,
        [this, what, find] {
          if (Elapsed() < kGlanceSeconds) return Progress::Running;
          Button* button = find();
          if (button && button->Usable() && button->Click()) Say("tap " + what);
          return Progress::Done;
        },
        options_.stepSeconds);
  }

  void Plan() {
    WaitFor("the main menu", MainMenuReady);
    TapIfShown("the thank-you popup's OK", [] {
      MainMenuUIHandler* menu = MainMenu();
      return menu && Shown(menu->ThankuPopUp) ? menu->OKBtn.get() : nullptr;
    });
    Tap("Play", [] { return MainMenu() ? MainMenu()->PlayBtn.get() : nullptr; });
    WaitFor("the level selection", [] { return State() == GameState::LevelSelection; });
    Tap("the first level's button", []() -> Button* {
      MainMenuUIHandler* menu = MainMenu();
      auto* screen = menu && menu->LevelSelection
                         ? menu->LevelSelection->GetComponentInChildren<LevelSelectionUIHandler>()
                         : nullptr;
      return screen && !screen->Levels.empty() ? screen->Levels[0].get() : nullptr;
    });
    Tap("New Game", []() -> Button* {
      MainMenuUIHandler* menu = MainMenu();
      auto* screen = menu ? ScreenOn<GameSelectionUIHandler>(menu->GameSelection) : nullptr;
      return screen ? screen->NewGameBtn.get() : nullptr;
    });
    for (int level = 0; level < options_.levels; ++level) PlayLevel(level);
    WaitFor("the main menu after the levels", MainMenuReady);
    Tap("Characters",
        [] { return MainMenu() ? MainMenu()->CharacterSelectionBtn.get() : nullptr; });
    WaitFor("the character screen", [] {
      return State() == GameState::CharacterSelection && CharacterScreen() &&
             Shown(CharacterScreen()->gameObject());
    });
    WatchRewardedVideo();
    BuyCharacter();
  }

  void PlayLevel(int index);
  void WatchRewardedVideo();
  void BuyCharacter();
};

// One level from its spawning to the tap on its complete screen's Next (or Home after the last
// level asked for), taking the planned pause and death on the way. Each stage has its own
// time limit.
class LevelRun {
 public:
  LevelRun(int index, int levelsWanted, double stageSeconds, AutoplayReport& report)
      : index_(index), levelsWanted_(levelsWanted), stageSeconds_(stageSeconds), report_(report) {}

  Progress Poll() {
    GameplayHandler* gameplay = MissionSteps::Gameplay();
    LevelManager* level = gameplay ? gameplay->CurrentSpawnedLevel() : nullptr;
    FPSPlayer* player = FPSPlayer::player.get();
    WatchClock(level);

    if (!gameplay) return Idle();
    if (!ready_) {
      ready_ = level && GameConstants::CurrentLevel == index_ &&
               level->gameObject()->name == LevelTemplateName(index_) &&
               !Shown(gameplay->LevelCompleteMenu);
      if (!ready_) return Idle();
    }
    if (Shown(gameplay->LevelCompleteMenu)) return OnCompleteScreen(*gameplay);
    if (Shown(gameplay->LevelFailMenu)) return OnFailScreen(*gameplay);
    if (Shown(gameplay->PauseMenu)) return OnPauseScreen(*gameplay);
    screenSince_.reset();
    if (!level || !player) return Idle();

    if (playing_ != level) {
      const int stage = PlayerPrefs::GetInt(LevelManager::MissionPrefs, 0);
      if (openingLevel_ != level) {
        openingLevel_ = level;
        openingStage_ = stage;
        openingSince_ = Now();
      }
      // Nothing the player does can move the story on before play begins.
      if (stage != openingStage_)
        throw AutoplayStop{
            fmt::format("level {} reached stage {} before play began", index_ + 1, stage)};
      // Play begins at the end of the opening cut-scene, or at once after its skip control,
      // which a player taps once the first card has been read.
      if (!level->playing()) {
        GameObject* skip = level->gameObject()->FindChild("Level UI/SkipBtn");
        Button* button = skip && Shown(skip) ? skip->GetComponent<Button>() : nullptr;
        if (button && Now() - openingSince_ >= kReadSeconds && button->Usable() && button->Click())
          report_.Say("tap Skip");
        return Idle();
      }
      playing_ = level;
      report_.Say(fmt::format("level {} play began at stage {}", index_ + 1, stage));
    }
    if (index_ == kPauseLevel && !paused_ && Shown(gameplay->PauseBtn)) {
      Button* pause = gameplay->PauseBtn.get();
      if (pause->Usable() && pause->Click()) {
        paused_ = true;
        ++report_.tally().pauses;
        report_.Say("tap Pause");
        AutoplayPilot::Release();
        return Progress::Running;
      }
    }
    const bool dying = index_ == kDeathLevel && report_.tally().deaths == 0 &&
                       PlayerPrefs::GetInt(LevelManager::MissionPrefs, 0) == kDeathStage;
    pilot_.Drive(*level, *player, dying ? Errand::River : Errand::Goals);
    return Progress::Running;
  }

 private:
  int index_;
  int levelsWanted_;
  double stageSeconds_;
  AutoplayReport& report_;
  AutoplayPilot pilot_;
  bool ready_ = false;
  bool paused_ = false;
  Ref<LevelManager> playing_;
  // The spawn whose opening is under way, the stage it was spawned at and since when.
  Ref<LevelManager> openingLevel_;
  int openingStage_ = 0;
  double openingSince_ = 0;
  std::optional<double> screenSince_;
  // The clock of the stage under way: restarted by a new stage or a new spawn of the level.
  Ref<LevelManager> clockLevel_;
  int clockStage_ = -1;
  double clockStart_ = Now();

  Progress Idle() {
    AutoplayPilot::Release();
    return Progress::Running;
  }

  void WatchClock(LevelManager* level) {
    const int stage = PlayerPrefs::GetInt(LevelManager::MissionPrefs, 0);
    if (level && (clockLevel_ != level || clockStage_ != stage)) {
      clockLevel_ = level;
      clockStage_ = stage;
      clockStart_ = Now();
    }
    if (Now() - clockStart_ <= stageSeconds_) return;
    const std::string doing = pilot_.Doing().empty() ? "waiting" : pilot_.Doing();
    throw AutoplayStop{fmt::format("level {} stage {}: still {} after {:.0f} s", index_ + 1,
                                   clockStage_, doing, stageSeconds_)};
  }

  // True once the screen has been on long enough to read it.
  bool HaveRead() {
    AutoplayPilot::Release();
    if (!screenSince_) screenSince_ = Now();
    return Now() - *screenSince_ >= kReadSeconds;
  }

  bool TapOnce(const Ref<Button>& button, const std::string& what) {
    if (!button || !button->Usable() || !button->Click()) return false;
    report_.Say("tap " + what);
    screenSince_.reset();
    return true;
  }

  Progress OnCompleteScreen(GameplayHandler& gameplay) {
    if (!HaveRead()) return Progress::Running;
    auto* screen = ScreenOn<LevelCompleteMenuUIHandler>(gameplay.LevelCompleteMenu);
    if (!screen) return Progress::Running;
    const bool last = index_ + 1 >= levelsWanted_;
    // After the tenth level Next itself leads back to the menu.
    const bool next = !last || index_ + 1 >= GameConstants::TotalLevelsInGame;
    if (next ? TapOnce(screen->NextBtn, "Next") : TapOnce(screen->HomeBtn, "Home"))
      return Progress::Done;
    return Progress::Running;
  }

  Progress OnFailScreen(GameplayHandler& gameplay) {
    if (report_.tally().deaths > kDeathsAllowed)
      throw AutoplayStop{fmt::format("the player died {} times", report_.tally().deaths)};
    if (!HaveRead()) return Progress::Running;
    if (auto* screen = ScreenOn<LevelFailMenuUIHandler>(gameplay.LevelFailMenu))
      TapOnce(screen->RestartBtn, "Restart");
    return Progress::Running;
  }

  Progress OnPauseScreen(GameplayHandler& gameplay) {
    if (!HaveRead()) return Progress::Running;
    if (auto* screen = ScreenOn<PauseMenuUIHandler>(gameplay.PauseMenu))
      TapOnce(screen->ResumeBtn, "Resume");
    return Progress::Running;
  }
};

void Autoplay::PlayLevel(int index) {
  auto run = std::make_shared<LevelRun>(index, options_.levels, options_.stepSeconds, report_);
  Then(
      fmt::format("level {}", index + 1), [run] { return run->Poll(); }, std::nullopt);
}

// The character screen's rewarded button: tapped, and tapped again a few seconds after an
// "Ad not available" answer, until the video has paid its coins.
void Autoplay::WatchRewardedVideo() {
  struct Watch {
    int tries = 0;
    int coinsBefore = 0;
    std::optional<double> tappedAt;
  };
  auto watch = std::make_shared<Watch>();
  Then(
      "the rewarded video's coins",
      [this, watch] {
        const int coins = PlayerPrefs::GetInt(std::string(PrefKeys::TotalCoinsEarned), 0);
        if (watch->tappedAt && coins > watch->coinsBefore) {
          ++report_.tally().rewardedVideos;
          Say(fmt::format("the rewarded video paid {} coins", coins - watch->coinsBefore));
          return Progress::Done;
        }
        if (watch->tappedAt) {
          const double waited = Now() - *watch->tappedAt;
          const bool refused = rewardedRefused_ && waited >= kRewardedRetrySeconds;
          if (!refused && waited < kRewardWaitSeconds) return Progress::Running;
        } else if (Elapsed() < kReadSeconds) {
          return Progress::Running;
        }
        if (watch->tries == kRewardedTries)
          throw AutoplayStop{fmt::format("no rewarded video paid in {} tries", kRewardedTries)};
        CharacterSelectionUIHandler* screen = CharacterScreen();
        GameObject* object = screen ? screen->gameObject()->FindChild("RewardedBtn") : nullptr;
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (!button || !button->Click()) return Progress::Running;
        ++watch->tries;
        rewardedRefused_ = false;
        watch->coinsBefore = coins;
        watch->tappedAt = Now();
        Say("tap the rewarded video button");
        return Progress::Running;
      },
      std::nullopt);
}

// Browses the whole catalogue (from wherever the screen stands), then buys the cheapest locked
// character the coins on screen pay for (a priced one before a free one) and selects it.
void Autoplay::BuyCharacter() {
  struct Offer {
    bool locked = false;
    int price = 0;
  };
  struct Shopping {
    std::vector<std::optional<Offer>> offers;
    std::optional<int> choice;
    bool unlocked = false;
    double lastTap = 0;
  };
  auto shop = std::make_shared<Shopping>();
  Then(
      "a character bought",
      [this, shop] {
        CharacterSelectionUIHandler* screen = CharacterScreen();
        if (!screen || Now() - shop->lastTap < kGlanceSeconds) return Progress::Running;
        auto tap = [&](const Ref<Button>& button, const std::string& what) {
          if (!button) throw AutoplayStop{"the character screen has no " + what + " button"};
          if (Status tapped = button->Click(); !tapped)
            throw AutoplayStop{"the character screen's " + what +
                               " button could not be tapped: " + tapped.Message()};
          shop->lastTap = Now();
          Say("tap " + what);
        };
        const int at = screen->CurrentSelectedCharacter;
        if (at < 0) throw AutoplayStop{"the character screen shows no character"};
        if (shop->offers.size() <= static_cast<size_t>(at)) shop->offers.resize(at + 1);
        if (!shop->choice) {
          const bool locked = Shown(screen->UnlockCharacterBtn);
          std::optional<int> price = NumberIn(screen->CharacterCost);
          if (locked && !price) throw AutoplayStop{"the character screen shows no price"};
          shop->offers[at] = Offer{locked, locked ? *price : 0};
          const bool unseenToTheLeft = std::any_of(shop->offers.begin(), shop->offers.begin() + at,
                                                   [](const auto& offer) { return !offer; });
          if (unseenToTheLeft) {
            tap(screen->LeftBtn, "Left");
            return Progress::Running;
          }
          if (Shown(screen->RightBtn)) {
            tap(screen->RightBtn, "Right");
            return Progress::Running;
          }
          const std::optional<int> coins = NumberIn(Ref<Text>(CoinDisplay()));
          if (!coins) throw AutoplayStop{"the character screen shows no coins"};
          for (int pass = 0; pass < 2 && !shop->choice; ++pass) {
            for (size_t i = 0; i < shop->offers.size(); ++i) {
              const auto& offer = shop->offers[i];
              if (!offer || !offer->locked || offer->price > *coins) continue;
              if ((pass == 0) != (offer->price > 0)) continue;
              if (!shop->choice || offer->price < shop->offers[*shop->choice]->price)
                shop->choice = static_cast<int>(i);
            }
          }
          if (!shop->choice)
            throw AutoplayStop{fmt::format("no locked character costs {} coins or less", *coins)};
          return Progress::Running;
        }
        if (at != *shop->choice) {
          if (at < *shop->choice)
            tap(screen->RightBtn, "Right");
          else
            tap(screen->LeftBtn, "Left");
          return Progress::Running;
        }
        if (!shop->unlocked) {
          const Offer offer = *shop->offers[at];
          tap(screen->UnlockCharacterBtn, "Unlock");
          if (!Shown(screen->SelectBtn))
            throw AutoplayStop{"the character did not unlock after the tap on Unlock"};
          shop->unlocked = true;
          ++report_.tally().charactersBought;
          Say(fmt::format("bought character {} \"{}\" for {} coins", at,
                          screen->CharacterName ? screen->CharacterName->text : "", offer.price));
          return Progress::Running;
        }
        tap(screen->SelectBtn, "Select");
        return Progress::Done;
      },
      options_.stepSeconds);
}
}  // namespace

int RunAutoplay(const AutoplayOptions& options, const LaunchOptions& launch, std::ostream& out,
                std::ostream& err) {
  return Autoplay(options, out).Run(launch, err);
}
