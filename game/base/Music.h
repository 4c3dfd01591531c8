#pragma once
// The game's sound manager: background music, sound effects and the sound
// on/off button. The setting ("soundState") governs the music only, through its
// volume; effects always play. Instances share state through the settings
// store only: each reads it at construction.

#include <string>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {
class Menu;
class MenuItemImage;
class Node;
class Ref;
class Settings;
}  // namespace stage

class Music {
public:
    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Plays an effect (pitch 1, pan 0, gain 1) whatever the sound setting; the engine's id.
    unsigned playEffect(const std::string& file, bool loop);
    // Plays `file` once after `delay` seconds, timed by an action on `layer`.
    void playEffectWithDelay(const std::string& file, float delay, stage::Node* layer);
    void stopAllEffect();
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);

    // Starts `file` looping, only while music is on (otherwise nothing starts).
    void playbackGroundMusic(const std::string& file);
    // Stops the music without releasing it, only while music is on.
    void stopbackGroundMusic();
    void setbackGroundMusicVolume(float volume);
    bool isBackGroundMusicPlaying() const;

    // Adds the on/off button (in a one-item menu at z 2) to `layer`.
    void addSoundButton(const stage::Vec2& position, stage::Node* layer);
    void addSoundButton(float x, float y, stage::Node* layer);
    void menuSoundCallback(stage::Ref* sender);
    // Flips the stored setting, the music volume and the button's picture.
    void toggleSound();
    // Both do nothing before addSoundButton.
    void showSoundBtn();
    void hideSoundBtn();

    bool isMusicOn() const { return musicOn; }
    bool isEffectsOn() const { return effectsOn; }
    stage::MenuItemImage* getSoundButton() const;
    stage::Menu* getSoundMenu() const;

private:
    bool musicOn = false;
    bool effectsOn = false;
    // Both belong to the layer they were added to.
    stage::WeakPtr<stage::MenuItemImage> soundButton;
    stage::WeakPtr<stage::Menu> soundMenu;
    stage::Settings* settings = nullptr;
};
