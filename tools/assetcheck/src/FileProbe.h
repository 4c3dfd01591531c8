#pragma once
// Reads one pack file the way the game will: pictures are decoded by the
// engine's PNG decoder, sounds by SDL's WAV reader (which the desktop's mixer
// uses), shaders and particle files are parsed. Each answers with the reason
// when the file would fail in the game.

#include <string>

enum class FileKind { Picture, Sound, SceneFile, ParticleFile, Shader, Other };

// By the name's extension: ".png", ".mp3"/".wav"/".ogg", ".csb", ".plist", ".fsh"/".vsh".
FileKind kindOf(const std::string& name);
// "picture", "sound", "scene file", "particle file", "shader", "file".
const char* kindName(FileKind kind);

struct PictureInfo {
    int width = 0;
    int height = 0;
};

bool probePicture(const std::string& fullPath, PictureInfo& out, std::string& why);
bool probeSound(const std::string& fullPath, std::string& why);
bool probeShader(const std::string& fullPath, std::string& why);
