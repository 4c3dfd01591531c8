/*
 * Stands in for shader programs by reducing each one to the name of a built-in routine. The create
 * functions take that name from a marker line in the fragment shader and reject names not in
 * knownRoutines; no shader text is compiled here. ProgramState pairs a program with uniform
 * values, which quad_setup.cpp reads back along with the routine name. ProgramCache hands out
 * programs by key and starts with the sprite one.
 */
#include "stage/render/program.h"

#include <cmath>
#include <set>
#include <sstream>

#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

namespace stage {

namespace {

// readProgram in quad_setup.cpp compares against "solid_colour" and "blur" and treats any other
// name as a sprite, so a name added here alone would be accepted but drawn as one.
const std::set<std::string>& knownRoutines() {
    static const std::set<std::string> routines{"sprite", "solid_colour", "blur"};
    return routines;
}

// The routine a fragment shader names on a line "// routine: <name>"; "" when none.
std::string routineOf(const std::string& source) {
    std::istringstream lines(source);
    std::string line;
    const std::string marker = "// routine:";
    // The first line containing the marker decides, even if its name is empty or unknown; later
    // ones are not looked at.
    while (std::getline(lines, line)) {
        const auto at = line.find(marker);
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + marker.size());
        const auto first = name.find_first_not_of(" \t");
        // Also drops the carriage return that getline leaves on files with CRLF line ends, so "
        // blur \r" gives "blur".
        const auto last = name.find_last_not_of(" \t\r");
        return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    }
    return {};
}

}  // namespace

// Takes the name unchecked; the two functions below validate it before calling. The attributes get
// fixed locations 0, 1 and 2.
Program* Program::createWithRoutine(const std::string& routine) {
    auto* p = new Program;
    p->routine_ = routine;
    p->bindAttribLocation(ATTRIBUTE_NAME_POSITION, 0);
    p->bindAttribLocation(ATTRIBUTE_NAME_COLOR, 1);
    p->bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, 2);
    p->autorelease();
    return p;
}

Program* Program::createWithFiles(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils* files = FileUtils::getInstance();
    // Both names are checked before either file is read, so a missing vertex shader fails the call
    // although it has no say in the routine.
    for (const std::string* name : {&vertexFile, &fragmentFile}) {
        if (files->fullPathIfExists(*name).empty()) {
            logAssetError("Program: shader file \"%s\" not found", name->c_str());
            return nullptr;
        }
    }
    files->getStringFromFile(vertexFile);  // read like the fragment file; its text has no effect here
    const std::string source = files->getStringFromFile(fragmentFile);
    const std::string routine = routineOf(source);
    if (!knownRoutines().count(routine)) {
        logAssetError("Program: \"%s\" names no known routine", fragmentFile.c_str());
        return nullptr;
    }
    return createWithRoutine(routine);
}

Program* Program::createWithFragmentSource(const std::string& fragmentSource) {
    const std::string routine = routineOf(fragmentSource);
    if (!knownRoutines().count(routine)) {
        logWarning("Program: fragment source names no known routine");
        return nullptr;
    }
    return createWithRoutine(routine);
}

// Returns -1 for an unknown name, as glGetAttribLocation does.
int Program::getAttribLocation(const std::string& name) const {
    auto it = attribs_.find(name);
    return it == attribs_.end() ? -1 : it->second;
}

ProgramState* ProgramState::create(Program* program) {
    auto* s = new ProgramState;
    s->program_ = program;
    s->autorelease();
    return s;
}

int ProgramState::getUniformInt(const std::string& name, int fallback) const {
    if (auto it = ints_.find(name); it != ints_.end()) return it->second;
    if (auto it = floats_.find(name); it != floats_.end() && std::isfinite(it->second))
        return int(std::lround(it->second));
    return fallback;
}

// Prefers the float, the reverse of getUniformInt. A stored NaN or infinity is passed on, so
// readProgram tests for it.
float ProgramState::getUniformFloat(const std::string& name, float fallback) const {
    if (auto it = floats_.find(name); it != floats_.end()) return it->second;
    if (auto it = ints_.find(name); it != ints_.end()) return float(it->second);
    return fallback;
}

Vec2 ProgramState::getUniformVec2(const std::string& name, Vec2 fallback) const {
    auto it = vec2s_.find(name);
    return it == vec2s_.end() ? fallback : it->second;
}

// The cache, with its sprite program, is built on the first call.
ProgramCache* ProgramCache::getInstance() {
    static ProgramCache cache;
    return &cache;
}

ProgramCache::ProgramCache() {
    // Built in: the standard sprite program needs no file.
    programs_[SHADER_POSITION_TEXTURE_COLOR] = Program::createWithRoutine("sprite");
}

// An unknown key gives null with a warning, so callers must check the result.
Program* ProgramCache::getProgram(const std::string& key) {
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        logWarning("ProgramCache: no program \"%s\"", key.c_str());
        return nullptr;
    }
    return it->second.get();
}

// Replaces whatever the key held; a null program removes the key.
void ProgramCache::addProgram(Program* program, const std::string& key) {
    if (program)
        programs_[key] = program;
    else
        programs_.erase(key);
}

}  // namespace stage
