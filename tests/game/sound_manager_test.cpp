/*
 * Checks how the sound manager behind a scene layer follows the stored sound setting, and how its
 * on/off button behaves. Each test builds a running layer with a chosen setting, clears the audio
 * log, and then compares the calls the engine received with what the setting allows. The setting
 * must be stored before the layer is made, because the managers read it at construction. A layer
 * carries two managers, itself and the one from getEffectSound(), and some tests compare them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Music.h"
#include "stage/audio/audio_engine.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/ui/menu.h"
#include "game/support/probe_layer.h"
#include "game/support/temp_assets.h"

namespace {

using stage::AudioEngine;
using stage::Vec2;
using vc_test::ProbeLayer;

// The world sits in an optional because it can only be built once the button pictures exist in the
// temporary folder that serves as its resource root.
class SoundManager : public ::testing::Test {
protected:
    void SetUp() override {
        assets.picture("soundOn.png", 60, 60, stage::Color4B{200, 180, 220, 255});
        assets.picture("soundOff.png", 60, 60, stage::Color4B{200, 200, 210, 255});
        world.emplace(stage::testing::WorldOptions{.resourceRoot = assets.root()});
    }
    // Ends the world while the picture folder still exists.
    void TearDown() override { world.reset(); }

    // A running scene built with the stored sound setting `on`.
    ProbeLayer* sceneWithSound(bool on) {
        // Stored first, so that the layer made on the next line starts with it. Clearing the log
        // after one step leaves just the calls the test itself causes. The layer may come back
        // null, which callers check.
        world->settings().setBoolForKey("soundState", on);
        ProbeLayer* layer = vc_test::runProbe();
        world->step();
        world->clearAudio();
        return layer;
    }
    // Returns the files of the logged calls with this name, in the order they were made, so a test
    // can compare both count and sequence.
    std::vector<std::string> calls(const std::string& name) const {
        std::vector<std::string> files;
        for (const stage::AudioEvent& e : world->audio())
            if (e.call == name) files.push_back(e.file);
        return files;
    }
    static std::string pictureOf(stage::MenuItemImage* button) {
        auto* sprite = dynamic_cast<stage::Sprite*>(button->getNormalImage());
        // An empty result means the button shows no sprite or no texture. Otherwise only the file
        // name is returned, so the temporary folder's path does not matter in comparisons.
        if (!sprite || !sprite->getTexture()) return "";
        return std::filesystem::path(sprite->getTexture()->getPath()).filename().string();
    }

    vc_test::TempAssets assets;
    std::optional<stage::testing::World> world;
};

class SoundSetting : public SoundManager, public ::testing::WithParamInterface<bool> {};

TEST_P(SoundSetting, GovernsTheMusicOnlyAndEffectsAlwaysPlay) {
    const bool on = GetParam();
    ProbeLayer* layer = sceneWithSound(on);
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), on ? 1.0f : 0.0f);

    // One effect goes through each of the two managers, and both must reach the engine at full
    // volume even when the music volume is 0.
    layer->playEffect("sounds/selection.mp3", false);
    layer->getEffectSound().playEffect("sounds/ex_1.mp3", false);
    EXPECT_EQ(world->effectsPlayed(), (std::vector<std::string>{"sounds/selection.mp3", "sounds/ex_1.mp3"}));
    for (const stage::AudioEvent& e : world->audio()) EXPECT_FLOAT_EQ(e.value, 1.0f) << e.call;

    layer->playbackGroundMusic("bg.mp3");
    // With sound off the request is dropped before the engine, not played silently, and the stop
    // below is likewise not passed on.
    EXPECT_EQ(calls("playBackgroundMusic"), on ? std::vector<std::string>{"bg.mp3"} : std::vector<std::string>{});
    EXPECT_EQ(AudioEngine::getInstance()->currentMusic(), on ? "bg.mp3" : "");
    layer->stopbackGroundMusic();
    EXPECT_EQ(calls("stopBackgroundMusic").size(), on ? 1u : 0u);
}

TEST_P(SoundSetting, BothManagersOfAScenePickUpTheStoredSetting) {
    const bool on = GetParam();
    // The two settings get opposite values, so a manager that read the wrong key would fail: with
    // sound on, effects must report off.
    world->settings().setBoolForKey("effectState", !on);
    ProbeLayer* layer = sceneWithSound(on);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->isMusicOn(), on);
    EXPECT_EQ(layer->getEffectSound().isMusicOn(), on);
    EXPECT_EQ(layer->isEffectsOn(), !on);
    EXPECT_EQ(layer->getEffectSound().isEffectsOn(), !on);
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, SoundSetting, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "on" : "off"; });

TEST_F(SoundManager, TurningSoundOnWithNoTrackStartedStartsNoMusic) {
    ProbeLayer* layer = sceneWithSound(false);
    ASSERT_NE(layer, nullptr);
    // Sound is off, so this request is dropped and not remembered: the toggle below raises the
    // volume but starts nothing. Only the request made after it plays.
    layer->playbackGroundMusic("bg.mp3");
    layer->toggleSound();
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_TRUE(world->settings().getBoolForKey("soundState", false));
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FALSE(layer->isBackGroundMusicPlaying());
    EXPECT_TRUE(calls("playBackgroundMusic").empty());

    layer->playbackGroundMusic("bg.mp3");
    EXPECT_EQ(calls("playBackgroundMusic"), std::vector<std::string>{"bg.mp3"});
}

TEST_F(SoundManager, ShowAndHideBeforeTheButtonExistsDoNothing) {
    ProbeLayer* layer = sceneWithSound(true);
    ASSERT_NE(layer, nullptr);
    // The count shows that neither call quietly creates a button or a menu.
    const std::size_t children = layer->getChildrenCount();
    layer->hideSoundBtn();
    layer->showSoundBtn();
    EXPECT_EQ(layer->getSoundMenu(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), children);
    EXPECT_TRUE(layer->isMusicOn());
}

TEST_F(SoundManager, TheButtonPulsesAndTogglesMusicAndPicture) {
    ProbeLayer* layer = sceneWithSound(true);
    ASSERT_NE(layer, nullptr);
    layer->addSoundButton(160, 880, layer);
    stage::MenuItemImage* button = layer->getSoundButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(layer->getSoundMenu(), nullptr);
    EXPECT_EQ(layer->getSoundMenu()->getParent(), layer);
    EXPECT_EQ(layer->getSoundMenu()->getLocalZOrder(), 2);
    EXPECT_EQ(button->getPosition(), Vec2(160, 880));
    EXPECT_EQ(pictureOf(button), "soundOn.png");
    world->step();

    world->tapNode(button);
    EXPECT_FALSE(world->settings().getBoolForKey("soundState", true));
    EXPECT_FALSE(layer->isMusicOn());
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(pictureOf(button), "soundOff.png");
    // The pulse takes twelve frames: down to 0.8 after six, back to 1 after six more. The next tap
    // comes when the button is at full size again.
    world->step(6);
    EXPECT_NEAR(button->getScaleX(), 0.8f, 1e-3);
    world->step(6);
    EXPECT_NEAR(button->getScaleX(), 1.0f, 1e-3);

    world->tapNode(button);
    EXPECT_TRUE(world->settings().getBoolForKey("soundState", false));
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(pictureOf(button), "soundOn.png");
    // The toolkit's own manager keeps what it read at construction.
    EXPECT_TRUE(layer->getEffectSound().isMusicOn());
}

TEST_F(SoundManager, AHiddenButtonIgnoresTapsUntilShownAgain) {
    ProbeLayer* layer = sceneWithSound(true);
    ASSERT_NE(layer, nullptr);
    layer->addSoundButton(Vec2(320, 480), layer);
    world->step();
    layer->hideSoundBtn();
    EXPECT_FALSE(layer->getSoundMenu()->isVisible());
    // Hiding both conceals and disables the menu, and showing must undo both, or the button would
    // return without answering taps.
    EXPECT_FALSE(layer->getSoundMenu()->isEnabled());
    world->tapNode(layer->getSoundButton());
    EXPECT_TRUE(layer->isMusicOn());

    layer->showSoundBtn();
    EXPECT_TRUE(layer->getSoundMenu()->isVisible());
    EXPECT_TRUE(layer->getSoundMenu()->isEnabled());
    world->step();
    world->tapNode(layer->getSoundButton());
    EXPECT_FALSE(layer->isMusicOn());
}

TEST_F(SoundManager, DelayedEffectKeepsItsOwnCopyOfTheName) {
    ProbeLayer* layer = sceneWithSound(false);
    ASSERT_NE(layer, nullptr);
    {
        std::string name = "sounds/success_";
        name += "2.mp3";
        layer->playEffectWithDelay(name, 0.5f, layer);
        // Overwrites the caller's text, and the block's end then destroys it, so a manager that
        // kept a reference or pointer would not play the right file. The effect is due at 0.5 s:
        // nothing at 0.4 s, played by 0.6 s.
        name.assign(name.size(), 'x');
    }
    world->advance(0.4);
    EXPECT_TRUE(world->effectsPlayed().empty());
    world->advance(0.2);
    EXPECT_EQ(world->effectsPlayed(), std::vector<std::string>{"sounds/success_2.mp3"});
}

TEST_F(SoundManager, AButtonThatOutlivesItsManagerDoesNothingWhenTapped) {
    ProbeLayer* layer = sceneWithSound(true);
    ASSERT_NE(layer, nullptr);
    // This reference keeps the button alive when the manager is destroyed at the end of the block,
    // so the tap meets a button whose manager is gone.
    stage::RefPtr<stage::MenuItemImage> button;
    {
        Music manager;
        manager.addSoundButton(Vec2(320, 480), layer);
        button = manager.getSoundButton();
    }
    ASSERT_TRUE(button);
    world->step();
    world->tapNode(button.get());
    // The setting started as on, so a tap that still toggled would have stored false.
    EXPECT_TRUE(world->settings().getBoolForKey("soundState", false));
}

}  // namespace
