// Render data: own material copies, field tables for lights and the rest, the main camera,
// scene-wide settings and particle playback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/reflect/class_info.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "tests/platform/package_fixture.h"

namespace {

using packagetest::PackageTest;
using packagetest::ReadField;
using ::testing::HasSubstr;

class RenderDataTest : public PackageTest {};

TEST_F(RenderDataTest, OwnMaterialIsCopiedOnFirstUseAndLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<Material>();
  shared->texture = "clouds";
  auto* first = GameObject::Create("CloudsA")->AddComponent<MeshRenderer>();
  auto* second = GameObject::Create("CloudsB")->AddComponent<MeshRenderer>();
  first->sharedMaterial = shared;
  second->sharedMaterial = shared;

  // Asking for material() is what creates the renderer's own copy; both writes go to that same
  // copy.
  first->material().mainTextureOffset = {0.5f, 0.25f};
  first->material().color = {1, 0, 0, 1};
  EXPECT_EQ(first->drawnMaterial().mainTextureOffset, (Vector2{0.5f, 0.25f}));
  EXPECT_EQ(first->drawnMaterial().texture, "clouds") << "the copy starts as the shared one";
  EXPECT_EQ(shared->mainTextureOffset, (Vector2{0, 0}));
  // Compares addresses, not contents: the second renderer must still draw the shared object
  // itself.
  EXPECT_EQ(&second->drawnMaterial(), shared.get());

  // A change to the shared material after the copy was made reaches only the renderer without a
  // copy: the second turns green, the first stays red.
  shared->color = {0, 1, 0, 1};
  EXPECT_EQ(first->drawnMaterial().color, (Color{1, 0, 0, 1})) << "the copy is kept";
  EXPECT_EQ(second->drawnMaterial().color, (Color{0, 1, 0, 1}));
}

TEST_F(RenderDataTest, MaterialRecordsDecodeFromConfigWithTheirTextureOffset) {
  Material material;
  EXPECT_EQ(Codec<Material>::Decode(material,
                                    Json{{"mainTextureOffset", {0.25, 0.5}}, {"texture", "bark"}}),
            Status());
  EXPECT_EQ(material.mainTextureOffset, (Vector2{0.25f, 0.5f}));
  EXPECT_EQ(material.texture, "bark");
  // A Vector2 takes exactly two numbers; a third is refused instead of being dropped.
  EXPECT_THAT(Codec<Material>::Decode(material, Json{{"mainTextureOffset", {1, 2, 3}}}).Message(),
              HasSubstr("mainTextureOffset: expected vector [x, y]"));
}

TEST_F(RenderDataTest, FieldTablesExposeThePropertiesTheRunnerReads) {
  GameObject* torch = GameObject::Create("FireWoodPointLight");
  auto* light = torch->AddComponent<Light>();
  light->intensity = 2.5f;
  light->range = 25;
  // Switched off through the method, then read back through the table as the "enabled" field.
  light->SetEnabled(false);
  auto* fire = torch->AddComponent<ParticleSystem>();
  fire->startLifetime = 1.5f;
  auto* mesh = torch->AddComponent<MeshRenderer>();
  mesh->mesh = MeshKind::Cylinder;
  auto* camera = torch->AddComponent<Camera>();
  camera->fieldOfView = 75;

  struct Case {
    Component* component;
    const char* field;
    Json expected;
  };
  // Some rows read values set above, others the defaults: the light was not given a type and must
  // read "Point", and the particle system was not told to play but is playing.
  const Case cases[] = {
      {light, "intensity", 2.5},  {light, "range", 25},         {light, "enabled", false},
      {light, "type", "Point"},   {fire, "startLifetime", 1.5}, {fire, "isPlaying", true},
      {mesh, "mesh", "Cylinder"}, {mesh, "enabled", true},      {camera, "fieldOfView", 75},
  };
  for (const auto& c : cases) {
    // All rows share one assertion, so the trace names the class and field that failed.
    SCOPED_TRACE(std::string(c.component->GetClassInfo().name) + "." + c.field);
    EXPECT_EQ(ReadField(c.component, c.field), c.expected);
  }
}

TEST_F(RenderDataTest, LightTypeFromConfigIsCheckedByName) {
  const FieldInfo* type = ClassOf<Light>().FindField("type");
  ASSERT_NE(type, nullptr);
  // The light belongs to no GameObject; the setter only needs the address of the object that holds
  // the field.
  Light light;
  EXPECT_EQ(type->set(&light, Json("Spot")), Status());
  EXPECT_EQ(light.type, LightType::Spot);
  EXPECT_THAT(type->set(&light, Json("Area")).Message(),
              HasSubstr("unknown name \"Area\", expected LightType (Directional|Point|Spot)"));
}

TEST_F(RenderDataTest, MainCameraIsTheActiveEnabledOneTaggedMainCamera) {
  GameObject* weapon = GameObject::Create("WeaponCamera");
  weapon->AddComponent<Camera>();
  // An enabled camera without the tag does not count, even when it is the only one.
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject* off = GameObject::Create("Old");
  off->tag = "MainCamera";
  // This one has the tag but is disabled. It is made before the player's camera, so a search that
  // stopped at the first tagged camera would pick it.
  off->AddComponent<Camera>()->SetEnabled(false);
  GameObject* player = GameObject::Create("PlayerCamera");
  player->tag = "MainCamera";
  auto* camera = player->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  player->SetActive(false);
  // With the player inactive the result is null; neither the untagged nor the disabled camera
  // takes its place.
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderDataTest, CamerasDrawByDepthAndOfEqualDepthsTheOneSwitchedOnLastIsOnTop) {
  auto camera = [](const char* name, float depth) {
    auto* c = GameObject::Create(name)->AddComponent<Camera>();
    c->depth = depth;
    return c;
  };
  // Player and selection share depth 1, so only the order of switching on can decide between them;
  // the backdrop at -1 is drawn before both.
  Camera* player = camera("WeaponCamera", 1);
  Camera* backdrop = camera("BackdropCamera", -1);
  Camera* selection = camera("SelectionCamera", 1);
  selection->gameObject()->SetActive(false);
  // Lists only cameras that are on, lowest depth first. The last entry is drawn over the others,
  // which makes it the one on top.
  EXPECT_EQ(Camera::DrawOrder(), (std::vector<Camera*>{backdrop, player}));
  // The screen opens its camera after the player's was on: it covers the player's view.
  selection->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::Top(), selection);
  // Switched off and on again, the player's camera is the newer one.
  player->SetEnabled(false);
  EXPECT_EQ(Camera::Top(), selection);
  player->SetEnabled(true);
  EXPECT_EQ(Camera::Top(), player);
  Camera* cutScene = camera("CutSceneCamera", 5);
  EXPECT_EQ(Camera::DrawOrder().back(), cutScene) << "a higher depth beats any switch-on order";
  // With all cameras off there is no top camera, and the result is null.
  for (Camera* c : {player, backdrop, selection, cutScene}) c->SetEnabled(false);
  EXPECT_EQ(Camera::Top(), nullptr);
}

TEST_F(RenderDataTest, LiveParticlesFollowThePlayedTimeOfTheirShape) {
  // Makes an emitter at (2, 1, 3) giving off 20 particles a second that live for 1 second, so
  // about 20 are alive once it has run for longer than that.
  auto emitter = [](const char* name, ParticleShape shape) {
    GameObject* object = GameObject::Create(name);
    object->transform.SetLocalPosition({2, 1, 3});
    auto* system = object->AddComponent<ParticleSystem>();
    system->shape = shape;
    system->emissionRate = 20;
    system->startLifetime = 1;
    system->startSpeed = 2;
    return system;
  };
  ParticleSystem* flame = emitter("Flame", ParticleShape::Flame);
  ParticleSystem* rain = emitter("Rain", ParticleShape::Rain);
  rain->radius = 5;
  // Placed about 40 units from the emitters on the ground plane, so rain around the camera cannot
  // be mistaken for rain around its emitter.
  Vector3 camera{40, 2, -10};
  EXPECT_LE(LiveParticles(*flame, camera).size(), 1u) << "nothing has been given off yet";
  Frames(120);
  std::vector<Particle> flames = LiveParticles(*flame, camera);
  // A second's worth at 20 a second.
  EXPECT_NEAR(static_cast<double>(flames.size()), 20, 1);
  for (const Particle& p : flames) {
    EXPECT_GE(p.position.y, 1 - 1e-3) << "flames rise from the emitter";
    // At speed 2 for a life of 1 second a flame climbs about 2 units, which leaves some room below
    // the limit of 2.5.
    EXPECT_LT(p.position.y, 1 + 2.5f);
    EXPECT_LT(std::abs(p.position.x - 2), 0.5f);
  }
  // Drawn twice at the same time, the same particles: frames skipped change nothing.
  std::vector<Particle> again = LiveParticles(*flame, camera);
  // Stops the test on a mismatch, because the next line reads element 3 of both lists.
  ASSERT_EQ(again.size(), flames.size());
  EXPECT_EQ(again[3].position, flames[3].position);
  // Rain falls around the camera, not the emitter.
  for (const Particle& p : LiveParticles(*rain, camera)) {
    // Measures only the horizontal distance and compares it with the radius of 5 set above; the
    // small extra allows for rounding.
    EXPECT_LT(std::hypot(p.position.x - camera.x, p.position.z - camera.z), 5 + 1e-3);
    EXPECT_GT(p.height, p.width) << "streaks";
  }
  flame->Stop();
  // Stopping empties the list at once, including particles whose second of life was not over.
  EXPECT_TRUE(LiveParticles(*flame, camera).empty());
}

TEST_F(RenderDataTest, RenderSettingsAreStaticsReachableByClassName) {
  const ClassInfo* info = ClassRegistry::Find("RenderSettings");
  ASSERT_NE(info, nullptr);
  const StaticInfo* fog = info->FindStatic("fog");
  const StaticInfo* density = info->FindStatic("fogDensity");
  ASSERT_TRUE(fog && density);
  // These settings are statics shared with other tests, so the old values are kept and put back at
  // the end.
  bool wasFog = RenderSettings::fog;
  float wasDensity = RenderSettings::fogDensity;
  EXPECT_EQ(fog->set(Json(true)), Status());
  EXPECT_EQ(density->set(Json(0.05)), Status());
  EXPECT_TRUE(RenderSettings::fog);
  // 0.05 arrives as a double and is stored as a float, hence the comparison with tolerance.
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.05f);
  EXPECT_THAT(fog->set(Json("yes")).Message(), HasSubstr("expected bool"));
  RenderSettings::fog = wasFog;
  RenderSettings::fogDensity = wasDensity;
}

TEST_F(RenderDataTest, ParticlesPlayOnActivationStopOnDeactivationAndObeyPlayAndStop) {
  GameObject* object = GameObject::Create("Fire");
  auto* fire = object->AddComponent<ParticleSystem>();
  // Adding the component to an active object is enough to start it.
  EXPECT_TRUE(fire->isPlaying());
  fire->Stop();
  EXPECT_FALSE(fire->isPlaying());
  // Starts it again so that the deactivation below has something to stop.
  fire->Play();
  object->SetActive(false);
  EXPECT_FALSE(fire->isPlaying());
  // Changed while the object is inactive, so the next activation is the first to see it and must
  // leave the system stopped.
  fire->playOnAwake = false;
  object->SetActive(true);
  EXPECT_FALSE(fire->isPlaying());
}

}  // namespace
