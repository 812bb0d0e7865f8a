#pragma once
// Assets: data the scene content refers to by name (sound clips, textures, materials, ...).
// Each kind registers a loader; loaded assets are cached until nothing references them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nyx {

class Asset {
public:
    virtual ~Asset() = default;
    std::string name;  // the name the content uses, e.g. "sounds/siren"
};

/// Type-erased part of an asset reference, for the scene loader.
class AssetRefBase {
public:
    virtual ~AssetRefBase() = default;
    virtual const char* kind() const = 0;
    virtual bool Assign(std::shared_ptr<Asset> a) = 0;
    virtual std::shared_ptr<Asset> base() const = 0;
};

/// A reference to an asset of type A. A must have `static constexpr const char* kKind`.
template <class A>
class AssetRef final : public AssetRefBase {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<A> p) : ptr(std::move(p)) {}
    const char* kind() const override { return A::kKind; }
    bool Assign(std::shared_ptr<Asset> a) override {
        if (!a) {
            ptr.reset();
            return true;
        }
        auto p = std::dynamic_pointer_cast<A>(a);
        if (!p) return false;
        ptr = std::move(p);
        return true;
    }
    std::shared_ptr<Asset> base() const override { return ptr; }
    A* get() const { return ptr.get(); }
    A* operator->() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
    bool operator==(const AssetRef& o) const { return ptr == o.ptr; }

    std::shared_ptr<A> ptr;
};

/// The asset cache. Loaders are registered per kind by the engine modules.
class Assets {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& name, std::string& error)>;

    static void RegisterLoader(const std::string& kind, Loader loader);
    /// A loader for assets kept as Root()/NAME.json: checks that NAME is a relative path without
    /// "..", reads the file and hands its text to `parse`. `what` and `example` word the errors
    /// ("animation clip", "animations/monster_walk").
    using TextParser = std::function<std::shared_ptr<Asset>(const std::string& name, const std::string& text,
                                                            std::string& error)>;
    static void RegisterJsonFileLoader(const std::string& kind, const std::string& what,
                                       const std::string& example, TextParser parse);
    static bool HasLoader(const std::string& kind);
    /// Loads (or returns the cached) asset of `kind` named `name`; null with `error` set on failure.
    static std::shared_ptr<Asset> Load(const std::string& kind, const std::string& name, std::string& error);
    template <class A>
    static std::shared_ptr<A> Load(const std::string& name) {
        std::string err;
        return std::dynamic_pointer_cast<A>(Load(A::kKind, name, err));
    }
    /// Adds an asset made in code (for example a generated texture) to the cache.
    static void Add(const std::string& kind, std::shared_ptr<Asset> asset);
    /// Drops every cached asset that nothing outside the cache references; returns how many.
    static int UnloadUnused();
    static int CachedCount();
    /// Directory holding the game's data (scenes/, sounds/, ...).
    static std::string Root();
    static void SetRoot(const std::string& dir);
};

}  // namespace nyx
