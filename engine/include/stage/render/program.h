#pragma once
// Shader programs. A program is built from a vertex and a fragment shader file
// (assets that must exist and are read); its behaviour is a built-in routine
// that the fragment file names on a line "// routine: <name>". Routines:
//   "sprite"       the standard textured, tinted sprite
//   "solid_colour" every texel painted (u_color_red/255, 0, u_color_blue/255) with the texel's alpha
//   "blur"         box blur with "resolution", "blurRadius", "sampleNum"
// Uniform values live in the program's state; each node carries its own state.

#include <map>
#include <string>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {

class Program : public Ref {
public:
    // Reads both files through the search paths; null (one log line) when a
    // file is missing or names no known routine.
    static Program* createWithFiles(const std::string& vertexFile, const std::string& fragmentFile);
    // Builds from the standard vertex shader and the given fragment source text.
    static Program* createWithFragmentSource(const std::string& fragmentSource);
    const std::string& getRoutine() const { return routine_; }

    // Attribute binding is recorded for completeness; the software routines
    // read position/colour/texture coordinates directly.
    void bindAttribLocation(const std::string& name, int location) { attribs_[name] = location; }
    int getAttribLocation(const std::string& name) const;

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";

private:
    friend class ProgramCache;
    Program() = default;
    static Program* createWithRoutine(const std::string& routine);
    std::string routine_;
    std::map<std::string, int> attribs_;
};

// Per-node program and uniform values.
class ProgramState : public Ref {
public:
    static ProgramState* create(Program* program);
    Program* getProgram() const { return program_.get(); }
    void setUniformInt(const std::string& name, int v) { ints_[name] = v; }
    void setUniformFloat(const std::string& name, float v) { floats_[name] = v; }
    void setUniformVec2(const std::string& name, Vec2 v) { vec2s_[name] = v; }
    // A scalar set as int reads as float and the other way round.
    int getUniformInt(const std::string& name, int fallback = 0) const;
    float getUniformFloat(const std::string& name, float fallback = 0) const;
    Vec2 getUniformVec2(const std::string& name, Vec2 fallback = {}) const;

private:
    ProgramState() = default;
    RefPtr<Program> program_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vec2> vec2s_;
};

// Programs by name. The standard sprite program is always present.
class ProgramCache {
public:
    static ProgramCache* getInstance();
    ProgramCache();
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    // Null (one log line) for an unknown key.
    Program* getProgram(const std::string& key);
    // Retains `program` under `key`, replacing what was there.
    void addProgram(Program* program, const std::string& key);

private:
    std::map<std::string, RefPtr<Program>> programs_;
};

}  // namespace stage
