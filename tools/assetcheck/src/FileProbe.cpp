/*
 * Sorts pack files by their extension and tries to load them with the engine's own checks. The
 * caller picks the probe that fits the kind; a false result means the file failed, with the reason
 * handed back in why.
 */
#include "FileProbe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "stage/audio/wav_check.h"
#include "stage/core/ref.h"
#include "stage/render/png_check.h"
#include "stage/render/program.h"

namespace {

std::string extensionOf(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    // std::tolower needs a value in the unsigned char range, and a plain char from a non-ASCII
    // name may be negative. "Title.PNG" gives ".png"; a name without an extension gives "".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace

FileKind kindOf(const std::string& name) {
    const std::string ext = extensionOf(name);
    if (ext == ".png") return FileKind::Picture;
    if (ext == ".mp3" || ext == ".wav" || ext == ".ogg") return FileKind::Sound;
    if (ext == ".csb") return FileKind::SceneFile;
    if (ext == ".plist") return FileKind::ParticleFile;
    if (ext == ".fsh" || ext == ".vsh") return FileKind::Shader;
    return FileKind::Other;
}

const char* kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Picture:
            return "picture";
        case FileKind::Sound:
            return "sound";
        case FileKind::SceneFile:
            return "scene file";
        case FileKind::ParticleFile:
            return "particle file";
        case FileKind::Shader:
            return "shader";
        case FileKind::Other:
            break;
    }
    return "file";
}

bool probePicture(const std::string& fullPath, PictureInfo& out, std::string& why) {
    // The generator's own bound; anything larger is a mistake, not a picture.
    const stage::PngLimits limits{4096, std::int64_t(256) << 20};
    return stage::checkPngFile(fullPath, limits, why, &out.width, &out.height);
}

// The extension plays no part here: a file named .mp3 or .ogg goes through the same WAV check.
bool probeSound(const std::string& fullPath, std::string& why) { return stage::checkWavFile(fullPath, why); }

bool probeShader(const std::string& fullPath, std::string& why) {
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened fails the stream, but an empty one need not, so the text is
    // tested as well.
    if (!in || text.str().empty()) {
        why = "the shader file is empty or cannot be read";
        return false;
    }
    // Only fragment shaders are matched to a routine; a .vsh file passes once it has some text.
    if (extensionOf(fullPath) != ".fsh") return true;
    const bool known = stage::Program::createWithFragmentSource(text.str()) != nullptr;
    // The program was wanted only for the null test, whose result is already in known, so the pool
    // can release it here. The pointer must not be kept past this call.
    stage::AutoreleasePool::drain();
    if (!known)
        why = "it names no routine the renderer knows (a line \"// routine: sprite\", \"solid_colour\" or \"blur\")";
    return known;
}
