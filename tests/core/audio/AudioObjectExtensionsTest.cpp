// The particle and audio operations over an object and its active descendants.
#include <gtest/gtest.h>

#include "core/CoreTestSupport.h"
#include "core/utilities/ObjectExtensions.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"

namespace tolvar {
namespace {

// A type of its own, so that registering it leaves the drawing types' names and types to the tests
// (and stand-ins) that register those.
class TestParticles : public eng::ParticleSystem {};

// root ─ lit (particles) ─ speaker (audio)
//      └ hidden, inactive (particles, audio)
class AudioObjectExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FreshCoreState();
    eng::TypeRegistry::Get().RegisterComponent<TestParticles>("AudioTestParticles");
    eng::AudioSystem::Install(engine_);
    root_ = &engine_.CreateObject("Root");
    eng::GameObject& lit = engine_.CreateObject("Lit", &root_->transform());
    eng::GameObject& speaker = engine_.CreateObject("Speaker", &lit.transform());
    eng::GameObject& hidden = engine_.CreateObject("Hidden", &root_->transform());
    shown_ = &lit.AddComponent<TestParticles>();
    played_ = &speaker.AddComponent<eng::AudioSource>();
    hiddenParticles_ = &hidden.AddComponent<TestParticles>();
    hiddenAudio_ = &hidden.AddComponent<eng::AudioSource>();
    hidden.SetActive(false);
    shown_->Stop(true);
  }

  eng::Engine engine_;
  eng::GameObject* root_ = nullptr;
  eng::ParticleSystem* shown_ = nullptr;
  eng::ParticleSystem* hiddenParticles_ = nullptr;
  eng::AudioSource* played_ = nullptr;
  eng::AudioSource* hiddenAudio_ = nullptr;
};

TEST_F(AudioObjectExtensionsTest, ParticleOperationsReachActiveDescendants) {
  ObjectExtensions::PlayInChildren(*root_);
  EXPECT_TRUE(shown_->isPlaying());
  EXPECT_FALSE(hiddenParticles_->isPlaying());

  ObjectExtensions::SetEmissionInChildren(*root_, false);
  EXPECT_FALSE(shown_->emissionEnabled());
  EXPECT_TRUE(hiddenParticles_->emissionEnabled());
  ObjectExtensions::SetEmissionInChildren(*root_, true);
  EXPECT_TRUE(shown_->isEmitting());

  ObjectExtensions::StopInChildren(*root_);
  EXPECT_FALSE(shown_->isPlaying());

  ObjectExtensions::EmitInChildren(*root_, 5);
  EXPECT_EQ(shown_->particleCount(), 5);
  EXPECT_EQ(hiddenParticles_->particleCount(), 0);
}

TEST_F(AudioObjectExtensionsTest, AudioPlayersAreSwitchedOffAndOnAgain) {
  ObjectExtensions::SetAudioSourcesInChildren(*root_, false);
  EXPECT_FALSE(played_->enabled());
  EXPECT_TRUE(hiddenAudio_->enabled());
  // Disabled players are still reached, so they can be switched back on.
  ObjectExtensions::SetAudioSourcesInChildren(*root_, true);
  EXPECT_TRUE(played_->enabled());
  EXPECT_TRUE(played_->voiceId()) << "an enabled player has its voice in the mixer again";
}

}  // namespace
}  // namespace tolvar
