/*
 * Plays music and effects through the engine's shared AudioEngine and keeps the player's sound
 * choice in Settings. The constructor turns the stored choice into a volume, toggleSound later
 * changes store, flag and volume together, and the calls that start or stop a track look at the
 * flag first. The button and its menu are held weakly because their layer owns them, so code that
 * acts on them first checks that they still exist.
 */
#include "base/Music.h"

#include "stage/action/actions.h"
#include "stage/audio/audio_engine.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"
#include "stage/ui/menu.h"

namespace {

constexpr const char* kSoundOnPicture = "soundOn.png";
constexpr const char* kSoundOffPicture = "soundOff.png";

// A free function, so that a delayed effect can call it without holding a Music that may be gone
// when the wait ends.
unsigned playEffectFile(const std::string& file, bool loop) {
    return stage::AudioEngine::getInstance()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

}  // namespace

Music::Music() : settings(stage::Settings::getInstance()) {
    // With nothing stored yet the music begins off, since false is the default.
    musicOn = settings->getBoolForKey("soundState", false);
    effectsOn = settings->getBoolForKey("effectState", false);
    stage::AudioEngine::getInstance()->setBackgroundMusicVolume(musicOn ? 1.0f : 0.0f);
}

Music::~Music() {
    // The button may outlive us (it belongs to its layer): it must not call back into a dead manager.
    if (stage::MenuItemImage* button = soundButton.get()) button->setCallback(nullptr);
}

stage::MenuItemImage* Music::getSoundButton() const { return soundButton.get(); }
stage::Menu* Music::getSoundMenu() const { return soundMenu.get(); }

unsigned Music::playEffect(const std::string& file, bool loop) { return playEffectFile(file, loop); }

void Music::playEffectWithDelay(const std::string& file, float delay, stage::Node* layer) {
    if (!layer) return;
    // The name is copied: the caller's string need not outlive the wait.
    layer->runAction(stage::Sequence::create({
        stage::DelayTime::create(delay),
        stage::CallFunc::create([file] { playEffectFile(file, false); }),
    }));
}

void Music::stopAllEffect() { stage::AudioEngine::getInstance()->stopAllEffects(); }
void Music::pauseEffect(unsigned id) { stage::AudioEngine::getInstance()->pauseEffect(id); }
void Music::resumeEffect(unsigned id) { stage::AudioEngine::getInstance()->resumeEffect(id); }
void Music::stopEffect(unsigned id) { stage::AudioEngine::getInstance()->stopEffect(id); }

void Music::playbackGroundMusic(const std::string& file) {
    // With music off the request is dropped, not remembered: toggling on later raises the volume
    // but starts no track.
    if (musicOn) stage::AudioEngine::getInstance()->playBackgroundMusic(file, true);
}

void Music::stopbackGroundMusic() {
    if (musicOn) stage::AudioEngine::getInstance()->stopBackgroundMusic(false);
}

void Music::setbackGroundMusicVolume(float volume) {
    stage::AudioEngine::getInstance()->setBackgroundMusicVolume(volume);
}

bool Music::isBackGroundMusicPlaying() const { return stage::AudioEngine::getInstance()->isBackgroundMusicPlaying(); }

void Music::addSoundButton(const stage::Vec2& position, stage::Node* layer) {
    if (!layer) return;
    const char* picture = musicOn ? kSoundOnPicture : kSoundOffPicture;
    stage::MenuItemImage* button =
        stage::MenuItemImage::create(picture, picture, [this](stage::Ref* sender) { menuSoundCallback(sender); });
    if (!button) return;  // missing picture: the engine has logged it
    button->setPosition(position);
    stage::Menu* menu = stage::Menu::createWithItems({button});
    if (!menu) return;
    // The menu sits at the layer's origin, so the button's position reads as layer coordinates.
    menu->setPosition(stage::Vec2::ZERO);
    layer->addChild(menu, 2);
    soundButton = button;
    soundMenu = menu;
}

void Music::addSoundButton(float x, float y, stage::Node* layer) { addSoundButton(stage::Vec2(x, y), layer); }

void Music::menuSoundCallback(stage::Ref* sender) {
    // Any sender other than the button currently held is ignored.
    if (sender && sender == soundButton.get()) toggleSound();
}

void Music::toggleSound() {
    stage::MenuItemImage* button = soundButton.get();
    // The setting can be toggled without a button; then only store, flag and volume change.
    if (button) {
        button->runAction(stage::Sequence::create({
            stage::EaseCubicActionInOut(stage::ScaleTo::create(0.2f, 0.8f)),
            stage::EaseCubicActionInOut(stage::ScaleTo::create(0.2f, 1.0f)),
        }));
    }
    const char* picture;
    if (musicOn) {
        settings->setBoolForKey("soundState", false);
        musicOn = false;
        setbackGroundMusicVolume(0.0f);
        picture = kSoundOffPicture;
    } else {
        settings->setBoolForKey("soundState", true);
        musicOn = true;
        setbackGroundMusicVolume(1.0f);
        picture = kSoundOnPicture;
    }
    if (!button) return;
    // A picture that fails to load leaves the button's present image in place.
    if (stage::Sprite* normal = stage::Sprite::create(picture)) button->setNormalImage(normal);
    if (stage::Sprite* pressed = stage::Sprite::create(picture)) button->setSelectedImage(pressed);
}

void Music::showSoundBtn() {
    if (stage::Menu* menu = soundMenu.get()) {
        menu->setVisible(true);
        menu->setEnabled(true);
    }
}

void Music::hideSoundBtn() {
    if (stage::Menu* menu = soundMenu.get()) {
        // Hidden and disabled together, so that an invisible button does not react to taps.
        menu->setVisible(false);
        menu->setEnabled(false);
    }
}
