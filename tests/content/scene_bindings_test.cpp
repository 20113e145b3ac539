// The scene's binding tables: a widget bound by name calls its target's operation, and a table
// that names something missing stops the game with a message naming the binding.
#include "content/scene_bindings.h"

#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"

namespace {

// Runs ApplyBindings on a small canvas and checks both outcomes: clicks that reach their target,
// and a faulty binding that ends the process. The fixture builds the same tree for each test, with
// two buttons under Row and a BindingProbe on Target. Bindings name class and operation as
// strings; the probe answers to them through Describe and REGISTER_CLASS and records what it is
// given.
class BindingProbe : public Component {
  COMPONENT(BindingProbe)
 public:
  std::vector<int> received;
  void Take(int value) { received.push_back(value); }
  static void Describe(auto& c) { c.Method("Take", &BindingProbe::Take); }
};

}  // namespace

REGISTER_CLASS(BindingProbe);

namespace {

class SceneBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::ResetWorld();
    BuildScope scope;
    root = GameObject::Create("Canvas");
    probe = GameObject::Create("Target", root)->AddComponent<BindingProbe>();
    GameObject::Create("Row", root);
    for (const char* name : {"Row/First", "Row/Second"}) {
      std::string_view path(name);
      // Drops the four characters of "Row/", so "Row/First" becomes a child named First of the Row
      // made above.
      GameObject::Create(std::string(path.substr(4)), root->FindChild("Row"))
          ->AddComponent<Button>();
    }
  }
  void TearDown() override { Engine::ResetWorld(); }

  GameObject* root = nullptr;
  BindingProbe* probe = nullptr;
};

TEST_F(SceneBindingsTest, EachButtonCallsItsOperationWithItsOwnArguments) {
  // The first binding leaves the target path empty, yet the probe on Target has to be found from
  // its class; the second gives the path.
  ApplyBindings(*root,
                {{BindingEvent::Click, "Row/First", "", "BindingProbe", "Take", {1}},
                 {BindingEvent::Click, "Row/Second", "Target", "BindingProbe", "Take", {2}}});
  // Clicked in the reverse of the table's order, so {2, 1} shows that each button kept its own
  // argument.
  EXPECT_EQ(root->FindChild("Row/Second")->GetComponent<Button>()->Click(), Status());
  EXPECT_EQ(root->FindChild("Row/First")->GetComponent<Button>()->Click(), Status());
  EXPECT_EQ(probe->received, (std::vector<int>{2, 1}));
}

struct BrokenBinding {
  const char* name;
  SceneBinding binding;
  // EXPECT_DEATH takes this as a regular expression and looks for it anywhere in the error output.
  const char* message;
};

void PrintTo(const BrokenBinding& c, std::ostream* os) {
  *os << c.name;
}

// SceneBindingsTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BrokenBindingTest : public SceneBindingsTest,
                          public ::testing::WithParamInterface<BrokenBinding> {};

TEST_P(BrokenBindingTest, StopsWithAMessageNamingWhatIsMissing) {
  // The statement runs in a child process, so the test's own world is still there for TearDown.
  EXPECT_DEATH(ApplyBindings(*root, {GetParam().binding}), GetParam().message);
}

// Each case breaks one step of resolving a binding. In TargetPathWithoutClass, for instance, the
// object Row exists but carries no BindingProbe, so the message names the path and the class.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenBindingTest,
    ::testing::Values(
        BrokenBinding{"MissingWidget",
                      {BindingEvent::Click, "Row/Third", "", "BindingProbe", "Take", {1}},
                      "no object \"Row/Third\""},
        BrokenBinding{"NotAButton",
                      {BindingEvent::Click, "Target", "", "BindingProbe", "Take", {1}},
                      "\"Target\" has no Button"},
        BrokenBinding{"NoRewardHandler",
                      {BindingEvent::Reward, "Row/First", "", "BindingProbe", "Take", {1}},
                      "has no SimpleRewardedVideoHandler"},
        BrokenBinding{"UnknownClass",
                      {BindingEvent::Click, "Row/First", "", "NoSuchClass", "Take", {}},
                      "no class named NoSuchClass"},
        BrokenBinding{"TargetPathWithoutClass",
                      {BindingEvent::Click, "Row/First", "Row", "BindingProbe", "Take", {1}},
                      "\"Row\" has no BindingProbe"},
        BrokenBinding{"UnknownOperation",
                      {BindingEvent::Click, "Row/First", "", "BindingProbe", "Give", {}},
                      "Give"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
