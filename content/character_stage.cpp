#include "content/character_stage.h"

#include <array>
#include <string>

#include "atmosphere/rotate_object.h"
#include "content/scene_pieces.h"
#include "frontend/selected_character_traits.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace {
struct Look {
  MeshKind body = MeshKind::Capsule;
  Color color;
  Vector3 scale{1, 1, 1};
};

// Each character looks different from its neighbours; a catalogue longer than this list
// repeats the looks in order.
const std::array<Look, 5> kLooks = {{
    {MeshKind::Capsule, {0.25f, 0.45f, 0.2f, 1}, {0.8f, 1.0f, 0.8f}},
    {MeshKind::Cylinder, {0.2f, 0.35f, 0.7f, 1}, {0.6f, 0.95f, 0.6f}},
    {MeshKind::Box, {0.5f, 0.32f, 0.15f, 1}, {0.9f, 1.1f, 0.6f}},
    {MeshKind::Capsule, {0.9f, 0.9f, 0.88f, 1}, {0.75f, 0.9f, 0.75f}},
    {MeshKind::Cylinder, {0.3f, 0.3f, 0.3f, 1}, {0.95f, 1.05f, 0.95f}},
}};
const Color kSkin{0.85f, 0.68f, 0.55f, 1};
// Far enough back and aimed high enough that the tallest look stands whole between the name
// plate above it and the description plate below it.
const Vector3 kCameraOffset{0, 1.4f, -4.0f};
const Vector3 kLookAtOffset{0, 1.05f, 0};
constexpr float kStageReach = 250;

GameObject* BuildDisplayObject(GameObject& stage, const std::string& name, const Look& look) {
  GameObject* character = GameObject::Create(name, &stage);
  character->transform.SetLocalPosition({0, 1, 0});
  character->transform.SetLocalScale(look.scale);
  AddMesh(*character, look.body, look.color);
  // The player turns the shown character by dragging; it swings back when let go.
  character->AddComponent<RotateObject>();
  GameObject* head = GameObject::Create("Head", character);
  // On the body's top (the meshes are a unit high), sunk a little into it as a neck.
  head->transform.SetLocalPosition({0, 0.7f, 0});
  head->transform.SetLocalScale({0.45f, 0.45f, 0.45f});
  AddMesh(*head, MeshKind::Sphere, kSkin);
  return character;
}
}  // namespace

void BuildCharacterStage(GameObject& stage) {
  auto* traits = GameObject::Create("Character Traits")->AddComponent<SelectedCharacterTraits>();

  GameObject* camera = GameObject::Create("SelectionCamera");
  // Drawn over the scene's other cameras while the screen is shown. It sees as far as the stage's
  // own sky and no farther: the menu's camp, hundreds of metres off, would hang in the picture.
  auto* lens = camera->AddComponent<Camera>();
  lens->depth = 1;
  lens->farClipPlane = kStageReach;
  camera->transform.SetPosition(stage.transform.position() + kCameraOffset);
  camera->transform.LookAt(stage.transform.position() + kLookAtOffset);
  camera->SetActive(false);
  traits->SelectionCamera = camera;

  // The screen starts at character 0 without showing it itself, so the stage does.
  for (size_t i = 0; i < traits->_CharacterAttributes.size(); ++i) {
    CharacterAttributes& character = traits->_CharacterAttributes[i];
    GameObject* display =
        BuildDisplayObject(stage, "Character" + std::to_string(i), kLooks[i % kLooks.size()]);
    display->SetActive(i == 0);
    character.CharacterObjectReference = display;
  }
}
