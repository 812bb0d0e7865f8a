/*
 * Lets one list of fields serve visitors that read and visitors that write. A component hands each
 * field's name and a mutable reference to the visitor, and overload resolution picks the hook by
 * the field's type. Enumerations and vectors of handles have no virtual of their own: templates
 * turn them into an int or a type-erased list view and pass that to the matching virtual. Concrete
 * visitors therefore override only the virtuals, and a field whose type fits no overload does not
 * compile.
 */
#pragma once
// Field visitors: each component lists its scene-set fields once,
//   template <class V> void fields(V& v) { v("searchTime", searchTime); ... }
// and the scene loader, the template copier and the state dump walk them through FieldVisitor.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace nyx {
class SceneEvent;
class AnimationCurve;
class Gradient;
}  // namespace nyx

namespace nyx {

/// Type-erased view of a std::vector<Ref<T>>.
struct RefListView {
    // These closures hold the visited vector by reference, so a view must not outlive that vector.
    std::function<size_t()> size;
    std::function<void(size_t)> resize;
    // The index is not range-checked. A resize may move the elements, so fetch the reference again
    // afterwards.
    std::function<RefBase&(size_t)> at;
};

/// Type-erased view of a std::vector<AssetRef<A>>.
struct AssetListView {
    std::function<size_t()> size;
    std::function<void(size_t)> resize;
    std::function<AssetRefBase&(size_t)> at;
};

// A pure virtual added here also needs an empty body in FieldVisitorBase, or the visitors derived
// from that class become abstract.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void operator()(const char* name, bool& v) = 0;
    virtual void operator()(const char* name, int& v) = 0;
    virtual void operator()(const char* name, float& v) = 0;
    virtual void operator()(const char* name, double& v) = 0;
    virtual void operator()(const char* name, std::string& v) = 0;
    virtual void operator()(const char* name, Vector2& v) = 0;
    virtual void operator()(const char* name, Vector3& v) = 0;
    virtual void operator()(const char* name, Color& v) = 0;
    virtual void operator()(const char* name, std::vector<int>& v) = 0;
    virtual void operator()(const char* name, std::vector<float>& v) = 0;
    virtual void operator()(const char* name, std::vector<std::string>& v) = 0;
    virtual void operator()(const char* name, std::vector<Vector3>& v) = 0;
    // Handles to different target types all arrive here through their common base, so a visitor
    // needs no code per target type.
    virtual void operator()(const char* name, RefBase& v) = 0;
    virtual void operator()(const char* name, AssetRefBase& v) = 0;
    virtual void operator()(const char* name, SceneEvent& v) = 0;
    virtual void operator()(const char* name, AnimationCurve& v) = 0;
    virtual void operator()(const char* name, Gradient& v) = 0;
    virtual void refList(const char* name, RefListView v) = 0;
    virtual void assetList(const char* name, AssetListView v) = 0;

    /// Enumerations are stored as their integer value.
    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char* name, E& e) {
        // The visitor works on an int copy, which is written back afterwards. If the enum holds 2
        // and the visitor sets 1, the field ends up as the enumerator with value 1; a visitor that
        // only reads writes the same 2 back. The number is not checked against the enumerators,
        // and renumbering them changes what stored values mean.
        int i = static_cast<int>(e);
        (*this)(name, i);
        e = static_cast<E>(i);
    }
    // The constraint admits only element types derived from RefBase, so vectors of plain values
    // keep to their own overloads. Growing the list default-constructs the new handles.
    template <class T>
    void operator()(const char* name, std::vector<T>& v) requires std::is_base_of_v<RefBase, T> {
        refList(name, RefListView{[&v] { return v.size(); }, [&v](size_t n) { v.resize(n); },
                                  [&v](size_t i) -> RefBase& { return v[i]; }});
    }
    template <class T>
    void operator()(const char* name, std::vector<T>& v) requires std::is_base_of_v<AssetRefBase, T> {
        assetList(name, AssetListView{[&v] { return v.size(); }, [&v](size_t n) { v.resize(n); },
                                      [&v](size_t i) -> AssetRefBase& { return v[i]; }});
    }
};

/// A visitor that ignores every field; derive and override what you need.
class FieldVisitorBase : public FieldVisitor {
public:
    using FieldVisitor::operator();
    // A derived class that overrides one operator() hides the others, templates included, for
    // calls made on its own type. It needs the same using line if fields() is instantiated with
    // that type.
    void operator()(const char*, bool&) override {}
    void operator()(const char*, int&) override {}
    void operator()(const char*, float&) override {}
    void operator()(const char*, double&) override {}
    void operator()(const char*, std::string&) override {}
    void operator()(const char*, Vector2&) override {}
    void operator()(const char*, Vector3&) override {}
    void operator()(const char*, Color&) override {}
    void operator()(const char*, std::vector<int>&) override {}
    void operator()(const char*, std::vector<float>&) override {}
    void operator()(const char*, std::vector<std::string>&) override {}
    void operator()(const char*, std::vector<Vector3>&) override {}
    void operator()(const char*, RefBase&) override {}
    void operator()(const char*, AssetRefBase&) override {}
    void operator()(const char*, SceneEvent&) override {}
    void operator()(const char*, AnimationCurve&) override {}
    void operator()(const char*, Gradient&) override {}
    void refList(const char*, RefListView) override {}
    void assetList(const char*, AssetListView) override {}
};

}  // namespace nyx
