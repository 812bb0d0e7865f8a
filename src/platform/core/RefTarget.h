#pragma once
// Makes a type a target of `Ref<T>` handles: write NYX_REF_TARGET(T) once in the type's source
// file, where it is complete (NYX_REGISTER_COMPONENT(T), for components made from scene files,
// does it too). Headers then need only declare T to hold a `Ref<T>`.
#include <type_traits>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace nyx {

template <class T>
struct RefTargetRegistrar {
    RefTargetRegistrar() {
        RegisterRefTarget(&detail::kRefKey<T>, RefTarget{typeid(T).name(), &Find, &Owner});
    }
    static Object* Find(GameObject& go) {
        if constexpr (std::is_same_v<T, GameObject>)
            return &go;
        else
            return go.GetComponent<T>();
    }
    static GameObject* Owner(Object& o) {
        if constexpr (std::is_same_v<T, GameObject>)
            return &static_cast<GameObject&>(o);
        else
            return static_cast<T&>(o).gameObject();
    }
};

}  // namespace nyx

/// Registers what handles need of T (in T's source file).
#define NYX_REF_TARGET(T) static const ::nyx::RefTargetRegistrar<T> NYX_CONCAT(nyx_ref_target_, __LINE__)

/// Makes a component type creatable from scene files under its class name, and a handle target.
#define NYX_REGISTER_COMPONENT(T) \
    NYX_REF_TARGET(T);            \
    static ::nyx::ComponentRegistrar<T> NYX_CONCAT(nyx_registrar_, __LINE__)(#T)
