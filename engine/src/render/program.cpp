#include "stage/render/program.h"

#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

namespace stage {

Program* Program::createWithFiles(const std::string&, const std::string&) { return nullptr; }
Program* Program::createWithFragmentSource(const std::string&) { return nullptr; }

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
    auto it = ints_.find(name);
    return it == ints_.end() ? fallback : it->second;
}

float ProgramState::getUniformFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

Vec2 ProgramState::getUniformVec2(const std::string& name, Vec2 fallback) const {
    auto it = vec2s_.find(name);
    return it == vec2s_.end() ? fallback : it->second;
}

ProgramCache* ProgramCache::getInstance() {
    static ProgramCache cache;
    return &cache;
}

Program* ProgramCache::getProgram(const std::string& key) {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second.get();
}

void ProgramCache::addProgram(Program* program, const std::string& key) { programs_[key] = program; }

}  // namespace stage
