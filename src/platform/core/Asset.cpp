/*
 * Turns a kind and a name into a shared asset. Load looks in the cache first and on a miss runs
 * the loader registered for that kind, so registration has to come before the first load. JSON
 * loaders read their files below Root(). Everything here works on one process-wide Cache.
 */
#include "platform/core/Asset.h"

#include <cstdlib>

#include "platform/storage/Files.h"

namespace nyx {

namespace {
struct Cache {
    std::map<std::string, Assets::Loader> loaders;
    std::map<std::string, std::shared_ptr<Asset>> assets;  // key: kind + ':' + name
    std::string root;
};
Cache& cache() {
    static Cache c;
    return c;
}
}  // namespace

void Assets::RegisterLoader(const std::string& kind, Loader loader) {
    cache().loaders[kind] = std::move(loader);
}

bool Assets::HasLoader(const std::string& kind) {
    return cache().loaders.count(kind) != 0;
}

void Assets::RegisterJsonFileLoader(const std::string& kind, const std::string& what,
                                    const std::string& example, TextParser parse) {
    RegisterLoader(
        kind, [what, example, parse](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
            // The empty test comes first because front() and back() need a character. The ".."
            // search covers the whole name, so "a..b" is refused as well as "../a".
            bool valid = !name.empty() && name.front() != '/' && name.back() != '/' &&
                         name.find("..") == std::string::npos && name.find('\\') == std::string::npos;
            if (!valid) {
                error =
                    "\"" + name + "\" is not " + what + " name (expected a path such as \"" + example + "\")";
                return nullptr;
            }
            std::string path = Root() + "/" + name + ".json";
            auto text = Files::ReadText(path);
            if (!text) {
                error = what + " file " + path + " cannot be read";
                return nullptr;
            }
            auto asset = parse(name, *text, error);
            if (!asset) error = path + ": " + error;
            return asset;
        });
}

std::shared_ptr<Asset> Assets::Load(const std::string& kind, const std::string& name, std::string& error) {
    auto& c = cache();
    std::string key = kind + ":" + name;
    if (auto it = c.assets.find(key); it != c.assets.end()) return it->second;
    auto l = c.loaders.find(kind);
    if (l == c.loaders.end()) {
        error = "no loader for assets of kind " + kind;
        return nullptr;
    }
    auto a = l->second(name, error);
    // A failed load stores nothing, so the next request runs the loader again.
    if (!a) return nullptr;
    a->name = name;
    c.assets[key] = a;
    return a;
}

// The asset must be non-null and already named, as its name forms the key. An entry with the same
// key is replaced.
void Assets::Add(const std::string& kind, std::shared_ptr<Asset> asset) {
    cache().assets[kind + ":" + asset->name] = std::move(asset);
}

int Assets::UnloadUnused() {
    int n = 0;
    auto& a = cache().assets;
    for (auto it = a.begin(); it != a.end();) {
        // A count of one is the cache's own reference. An asset otherwise held only by an entry
        // erased earlier in this pass has dropped to one by now and goes too.
        if (it->second.use_count() == 1) {
            it = a.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

int Assets::CachedCount() {
    return static_cast<int>(cache().assets.size());
}

// A directory given to SetRoot wins over a non-empty NYX_ASSETS, which wins over the source tree's
// assets.
std::string Assets::Root() {
    auto& c = cache();
    if (!c.root.empty()) return c.root;
    if (const char* env = std::getenv("NYX_ASSETS"); env && *env) return env;
    return std::string(NYX_SOURCE_DIR) + "/assets";
}

void Assets::SetRoot(const std::string& dir) {
    cache().root = dir;
}

}  // namespace nyx
