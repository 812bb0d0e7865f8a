#pragma once
// Component: a behaviour attached to a GameObject, called by the engine at fixed moments.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

namespace nyx {

class GameObject;
class Transform;
class Collider;
struct Collision;
class RenderTexture;
class Routine;
class PointerEvent;

using RoutineId = std::uint64_t;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual const char* typeName() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void VisitFields(FieldVisitor&) {}
    /// Visits the references the component keeps besides its fields that may lead into its own
    /// object's subtree (what it has bound itself to); a copy made with Instantiate points them,
    /// like the fields, at the matching objects of the copy.
    virtual void VisitBindings(FieldVisitor&) {}
    /// Calls a parameterless operation by name (delayed calls, scene events, buttons).
    /// Returns false when the component has no operation of that name.
    virtual bool CallMethod(std::string_view /*name*/) { return false; }

    // Lifecycle, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnRenderImage(RenderTexture& /*source*/, RenderTexture& /*destination*/) {}
    /// True for components that implement OnRenderImage (image effects).
    virtual bool IsImageEffect() const { return false; }

    /// Which of Start, Update and LateUpdate the class overrides (bits kStep*); the engine calls
    /// only those, so colliders and other passive components cost nothing per frame.
    static constexpr std::uint8_t kStepStart = 1, kStepUpdate = 2, kStepLateUpdate = 4;
    virtual std::uint8_t overriddenSteps() const { return kStepStart | kStepUpdate | kStepLateUpdate; }
    /// Which contact callbacks the class overrides (bits kHears*); the physics world works out
    /// only the contacts that someone hears. A class hearing collisions hears them with bodies
    /// (colliders on a rigid body or a controller) and, unless it declares
    /// `static constexpr bool kHearsBodiesOnly = true;` (its OnCollisionEnter does nothing for
    /// anything else), with the fixed colliders too (walls, floors, furniture): kHearsFixed.
    static constexpr std::uint8_t kHearsTriggers = 1, kHearsCollisions = 2, kHearsFixed = 4;
    virtual std::uint8_t overriddenContacts() const {
        return kHearsTriggers | kHearsCollisions | kHearsFixed;
    }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    GameObject* gameObject() const { return go_; }
    Transform* transform() const;
    template <class T>
    T* GetComponent() const;

    // Timed sequences owned by this component; they end when it is destroyed or its object is
    // switched off.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed calls by name.
    void Invoke(const std::string& method, float delaySeconds);
    void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    std::uint64_t creationOrder() const { return order_; }
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }

private:
    friend class GameObject;
    friend class Scene;
    friend Component* FindComponentWhere(GameObject& go, bool (*is)(Component&));
    GameObject* go_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyQueued_ = false;
    std::uint64_t order_ = 0;
};

namespace detail {
template <class T, class V>
concept HasFields = requires(T& t, V& v) {
    t.fields(v);
};
}  // namespace detail

template <class T>
void VisitFieldsOf(T& self, FieldVisitor& v) {
    if constexpr (detail::HasFields<T, FieldVisitor>) self.fields(v);
}

/// The steps a component class overrides: `&T::Update` names the class that declares the
/// Update it inherits, which is Component itself when no class on the way overrides it.
template <class T>
constexpr std::uint8_t OverriddenStepsOf() {
    using Step = void (Component::*)();
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), Step>) m |= Component::kStepStart;
    if constexpr (!std::is_same_v<decltype(&T::Update), Step>) m |= Component::kStepUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Step>) m |= Component::kStepLateUpdate;
    return m;
}

/// The contact callbacks a component class overrides, found the same way.
template <class T>
constexpr std::uint8_t OverriddenContactsOf() {
    using Trigger = void (Component::*)(Collider&);
    using Hit = void (Component::*)(Collision&);
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Trigger> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), Trigger>)
        m |= Component::kHearsTriggers;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), Hit>) {
        m |= Component::kHearsCollisions;
        if constexpr (!requires { requires T::kHearsBodiesOnly; }) m |= Component::kHearsFixed;
    }
    return m;
}

/// Declares the type name, copying and field listing of a component class. Put it first in the
/// class body; the class must be copy-constructible.
#define NYX_COMPONENT(T)                                          \
public:                                                           \
    [[maybe_unused]] static constexpr const char* kTypeName = #T; \
    const char* typeName() const override {                       \
        return #T;                                                \
    }                                                             \
    std::unique_ptr<::nyx::Component> Clone() const override {    \
        return std::make_unique<T>(*this);                        \
    }                                                             \
    void VisitFields(::nyx::FieldVisitor& v) override {           \
        ::nyx::VisitFieldsOf(*this, v);                           \
    }                                                             \
    std::uint8_t overriddenSteps() const override {               \
        return ::nyx::OverriddenStepsOf<T>();                     \
    }                                                             \
    std::uint8_t overriddenContacts() const override {            \
        return ::nyx::OverriddenContactsOf<T>();                  \
    }                                                             \
                                                                  \
private:

/// Creating components by type name, for the scene loader.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& name, Factory f);
    static std::unique_ptr<Component> Create(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
};

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        ComponentRegistry::Register(name, [] { return std::make_unique<T>(); });
    }
};

#define NYX_CONCAT_INNER(a, b) a##b
#define NYX_CONCAT(a, b) NYX_CONCAT_INNER(a, b)
/// The first component of `go`, not about to be destroyed, for which `is` holds.
Component* FindComponentWhere(GameObject& go, bool (*is)(Component&));

/// `c` as a T, or null when it is none: dynamic_cast<T*>(c), with the answer for each component
/// class worked out once (a dynamic_cast searches the class's bases by name every time, and the
/// components are searched by type many times a frame).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (!std::is_base_of_v<Component, std::remove_cv_t<T>> ||
                  std::is_same_v<std::remove_cv_t<T>, Component>) {
        return dynamic_cast<T*>(c);
    } else {
        struct Slot {
            const std::type_info* type = nullptr;
            bool is = false;
        };
        static Slot slots[32];  // by the address of the class's type record
        const std::type_info* type = &typeid(*c);
        Slot& s = slots[(reinterpret_cast<std::uintptr_t>(type) >> 3) % 32];
        if (s.type != type) s = {type, dynamic_cast<T*>(c) != nullptr};
        return s.is ? static_cast<T*>(c) : nullptr;
    }
}

/// Registers what handles need of a component type T (NYX_REF_TARGET).
template <class T>
struct RefTargetRegistrar {
    RefTargetRegistrar() {
        RegisterRefTarget(&detail::kRefKey<T>, RefTarget{typeid(T).name(), &Find, &Owner});
    }
    static Object* Find(GameObject& go) {
        Component* c = FindComponentWhere(go, [](Component& c) {
            if constexpr (std::is_same_v<T, Component>)
                return true;
            else
                return dynamic_cast<T*>(&c) != nullptr;
        });
        return c ? static_cast<Object*>(dynamic_cast<T*>(c)) : nullptr;
    }
    static GameObject* Owner(Object& o) { return static_cast<T&>(o).gameObject(); }
};

/// Makes T a target of `Ref<T>` handles (in T's source file, where it is complete), so headers
/// need only declare T to hold a `Ref<T>`.
#define NYX_REF_TARGET(T) static const ::nyx::RefTargetRegistrar<T> NYX_CONCAT(nyx_ref_target_, __LINE__)

/// Makes a component type creatable from scene files under its class name, and a handle target.
#define NYX_REGISTER_COMPONENT(T) \
    NYX_REF_TARGET(T);            \
    static ::nyx::ComponentRegistrar<T> NYX_CONCAT(nyx_registrar_, __LINE__)(#T)

}  // namespace nyx
