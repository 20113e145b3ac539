// The audio model: playback on unscaled time, loops, pause, listener volume, one-shots at a
// point, the runner's "which clip plays" query, and what the device is told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/reflect/class_info.h"
#include "tests/platform/package_fixture.h"

namespace {

using packagetest::PackageTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes each call it gets as a line.
class RecordingDevice : public AudioDevice {
 public:
  // The test keeps the list and the device only refers to it, because AudioSystem takes ownership
  // of the device while the test still has to read the calls.
  explicit RecordingDevice(std::vector<std::string>& calls) : calls_(calls) {}
  void Play(uint64_t, const AudioClipPtr& clip, float volume, float, bool loop,
            double from) override {
    // std::to_string prints six decimals, so a volume of 0.5 is recorded as "0.500000". The source
    // id and the unnamed float are left out of the line.
    calls_.push_back("play " + clip->name + " " + std::to_string(volume) + (loop ? " loop" : "") +
                     " from " + std::to_string(from));
  }
  void Stop(uint64_t) override { calls_.push_back("stop"); }
  void SetVolume(uint64_t, float volume) override {
    calls_.push_back("volume " + std::to_string(volume));
  }
  void SetMasterVolume(float volume) override {
    calls_.push_back("master " + std::to_string(volume));
  }

 private:
  std::vector<std::string>& calls_;
};

// Registers a clip of 1 s and one of 2 s for each test. The listener volume is a static that
// outlives a test, so it is set to 1 both before and after.
class AudioTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    AudioListener::volume = 1;
    jingle = AudioClips::Register("jingle", 1.0);
    music = AudioClips::Register("music", 2.0);
  }
  void TearDown() override {
    // Drops any device a test installed, so the next test starts without one.
    AudioSystem::SetDevice(nullptr);
    AudioListener::volume = 1;
    PackageTest::TearDown();
  }
  AudioSource* Source(const char* name, AudioClipPtr clip, bool playOnAwake = false) {
    GameObject* object = GameObject::Create(name);
    // The object stays inactive until the clip and playOnAwake are set; otherwise the source would
    // wake with neither of them in place.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->playOnAwake = playOnAwake;
    object->SetActive(true);
    return source;
  }
  AudioClipPtr jingle, music;
};

TEST_F(AudioTest, ClipWithoutLoopStopsByItselfOnceItsLengthHasPassed) {
  AudioSource* source = Source("Complete", jingle);
  source->Play();
  EXPECT_TRUE(AudioSystem::IsPlaying("jingle"));
  RunFor(0.9);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.9, 1e-3);
  // 0.9 s and 0.1 s add up to the clip's full 1 s. A finished source reports position 0, not its
  // length.
  RunFor(0.1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(AudioSystem::IsPlaying("jingle"));
  EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioTest, PlaybackGoesOnWhileTheGameIsFrozen) {
  AudioSource* source = Source("Complete", jingle);
  source->Play();
  // Stops scaled game time, so only unscaled time can carry the clip to its end.
  Time::timeScale = 0;
  RunFor(1.0);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, LoopingSourceWrapsAroundAndKeepsPlaying) {
  AudioSource* source = Source("Music", music);
  source->loop = true;
  source->Play();
  RunFor(5.0);
  EXPECT_TRUE(AudioSystem::IsPlaying("music"));
  // 5 s into a 2 s clip is two whole rounds and 1 s of the third.
  EXPECT_NEAR(source->time(), 1.0, 1e-3);
}

TEST_F(AudioTest, PlayRestartsFromTheBeginningAndPauseHoldsThePosition) {
  AudioSource* source = Source("Music", music);
  source->Play();
  RunFor(1.5);
  source->Play();
  EXPECT_EQ(source->time(), 0);
  RunFor(0.5);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(AudioSystem::IsPlaying("music"));
  // Time spent paused does not count: the position stays at 0.5 s, 1.4 s more makes 1.9 s of the 2
  // s clip, and the last 0.1 s ends it.
  RunFor(3.0);
  source->UnPause();
  EXPECT_NEAR(source->time(), 0.5, 1e-3);
  RunFor(1.4);
  EXPECT_TRUE(source->isPlaying());
  RunFor(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsOnActivationAndDeactivationStops) {
  // No Play call is needed: Source activates the object last, and with playOnAwake set that starts
  // the clip.
  AudioSource* source = Source("Ambience", music, true);
  EXPECT_TRUE(source->isPlaying());
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(AudioSystem::IsPlaying("music"));
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioTest, InactiveSourceRefusesToPlayWithAWarning) {
  AudioSource* source = Source("Click", jingle);
  // The object itself stays active, so the refusal comes from the disabled component alone.
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_THAT(Warnings()[0], HasSubstr("cannot play a disabled audio source on \"Click\""));
}

TEST_F(AudioTest, IsPlayingNamesTheClipOfAnyPlayingSource) {
  AudioSource* a = Source("A", jingle);
  AudioSource* b = Source("B", music);
  b->Play();
  EXPECT_FALSE(AudioSystem::IsPlaying("jingle"));
  EXPECT_TRUE(AudioSystem::IsPlaying("music"));
  a->Play();
  b->clip = jingle;  // a clip swapped under a playing source is what it plays now
  EXPECT_FALSE(AudioSystem::IsPlaying("music"));
  // Counts sources, not different clips: both now play the jingle.
  EXPECT_EQ(AudioSystem::Playing().size(), 2u);
}

TEST_F(AudioTest, PlayClipAtPointPlaysOnceOnATemporaryObjectThatRemovesItself) {
  AudioSource* shot = AudioSource::PlayClipAtPoint(jingle, {1, 2, 3}, 0.75f);
  ASSERT_NE(shot, nullptr);
  // A Ref turns false once its object is destroyed, whereas the raw `shot` pointer would be left
  // dangling after the removal.
  Ref<GameObject> object = shot->gameObject();
  EXPECT_EQ(object->transform.position(), (Vector3{1, 2, 3}));
  EXPECT_FLOAT_EQ(shot->volume, 0.75f);
  EXPECT_TRUE(AudioSystem::IsPlaying("jingle"));
  RunFor(0.95);
  EXPECT_TRUE(object);
  // 1.05 s in all, a little past the 1 s clip, which leaves a few frames for the removal.
  RunFor(0.1);
  EXPECT_FALSE(object) << "gone once the clip ended";
  EXPECT_FALSE(AudioSystem::IsPlaying("jingle"));
  // Without a clip there is nothing to play, so the caller gets null and has to expect it.
  EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}, 1), nullptr);
}

TEST_F(AudioTest, DeviceHearsPlaysStopsVolumeChangesAndTheClampedMasterVolume) {
  std::vector<std::string> calls;
  AudioSystem::SetDevice(std::make_unique<RecordingDevice>(calls));
  AudioSource* source = Source("Music", music);
  source->volume = 0.5f;
  source->loop = true;
  source->Play();
  Frames(1);
  source->volume = 0.25f;
  // Clamped to 1, this equals the master volume the device already has, so no second "master" line
  // may appear. The new source volume is likewise reported once, although two frames pass.
  AudioListener::volume = 1.5f;
  Frames(2);
  source->Stop();
  EXPECT_THAT(calls, ElementsAre("play music 0.500000 loop from 0.000000", "master 1.000000",
                                 "volume 0.250000", "stop"));
}

TEST_F(AudioTest, ListenerVolumeIsTheStaticTheRunnerAndConfigReach) {
  const StaticInfo* volume = ClassOf<AudioListener>().FindStatic("volume");
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->set(Json(0.3)), Status());
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);
  // The static is a float, so 0.3 comes back as a double slightly off and needs the tolerance.
  EXPECT_NEAR(volume->get().get<double>(), 0.3, 1e-6);
}

TEST_F(AudioTest, ClipFieldsAreWrittenByClipName) {
  AudioSource* source = Source("Music", nullptr);
  const FieldInfo* field = ClassOf<AudioSource>().FindField("clip");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->set(source, Json("music")), Status());
  EXPECT_EQ(source->clip, music);
  EXPECT_EQ(field->get(source), Json("music"));
  // An unknown name is an error that quotes the name, while the JSON null below is a valid way to
  // clear the clip.
  EXPECT_THAT(field->set(source, Json("musik")).Message(),
              HasSubstr("no audio clip named \"musik\""));
  EXPECT_EQ(field->set(source, Json()), Status());
  EXPECT_EQ(source->clip, nullptr);
}

}  // namespace
