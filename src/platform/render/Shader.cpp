/*
 * Loads fragment shaders by name, splits their text into passes and reports whether they compile.
 * Find goes through Assets, whose loader, registered at program start, reads the file and hands
 * its text to FromSource. The renderer plugs in its compile function through SetCompiler, and
 * isSupported runs it over the passes and keeps the answer.
 */
#include "platform/render/Shader.h"

#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace nyx {

namespace {
Shader::Compiler g_compiler = nullptr;

bool ValidName(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
}

// The variable exists to run the registration during static initialisation; its value is not read.
const bool kLoaderRegistered = [] {
    Assets::RegisterLoader(Shader::kKind,
                           [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
                               if (!ValidName(name)) {
                                   error = "\"" + name + "\" is not a shader name";
                                   return nullptr;
                               }
                               // The name may hold folders: Hidden/Blur reads Hidden/Blur.frag
                               // under the shaders folder.
                               std::string path = Assets::Root() + "/shaders/" + name + ".frag";
                               auto text = Files::ReadText(path);
                               if (!text) {
                                   error = "shader file " + path + " does not exist";
                                   return nullptr;
                               }
                               auto s = Shader::FromSource(name, *text);
                               if (s->passes.empty()) {
                                   error = "shader file " + path + " has no passes";
                                   return nullptr;
                               }
                               return s;
                           });
    return true;
}();
}  // namespace

void Shader::SetCompiler(Compiler c) {
    g_compiler = c;
}

std::shared_ptr<Shader> Shader::FromSource(const std::string& name, const std::string& source) {
    auto s = std::make_shared<Shader>();
    s->name = name;
    // Text before the first "#pass" line is shared by every pass.
    std::vector<std::string> chunks(1);
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) {
        // Only the start of the line is compared, so text after the marker is ignored.
        if (line.rfind("#pass", 0) == 0) {
            chunks.emplace_back();
            continue;
        }
        chunks.back() += line + "\n";
    }
    if (chunks.size() == 1) {
        if (chunks[0].find("void main") != std::string::npos) s->passes.push_back(chunks[0]);
        return s;
    }
    // Each piece needs its own main; one without it is dropped and later passes move down a
    // number. Shared text S with pieces A and B gives the passes S + A and S + B.
    for (size_t i = 1; i < chunks.size(); ++i)
        if (chunks[i].find("void main") != std::string::npos) s->passes.push_back(chunks[0] + chunks[i]);
    return s;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    std::string err;
    auto s = std::dynamic_pointer_cast<Shader>(Assets::Load(kKind, name, err));
    if (!s) Log::Warning("shader \"" + name + "\" not found: " + err);
    return s;
}

bool Shader::isSupported() const {
    if (passes.empty()) return false;
    if (!g_compiler) return true;  // no GPU here: nothing can fail to compile
    const void* key = reinterpret_cast<const void*>(g_compiler);
    // The answer holds only for the compiler that gave it; a different function set by SetCompiler
    // makes the passes compile again.
    if (supported_ >= 0 && checkedWith_ == key) return supported_ == 1;
    checkedWith_ = key;
    supported_ = 1;
    for (int i = 0; i < passCount(); ++i) {
        std::string err;
        if (!g_compiler(*this, i, err)) {
            Log::Warning("shader \"" + name + "\" pass " + std::to_string(i) + " does not compile: " + err);
            supported_ = 0;
            break;
        }
    }
    return supported_ == 1;
}

}  // namespace nyx
