#pragma once
// Makes a type a target of `Ref<T>` handles: include in the source file of the type, where it is
// complete, and write NYX_REF_TARGET(T) there once (NYX_REGISTER_COMPONENT(T), for components made
// from scene files, does it too). Headers then need only declare T to hold a `Ref<T>`.
//
// A source file that includes this header defines `RefTargetOf` for every handle type it uses, so
// the targets of the handles it sees must be complete in it (include their headers).
#include <type_traits>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace nyx {

template <class T>
const RefTarget& RefTargetOf() {
    static const RefTarget target{typeid(T).name(),
                                  [](GameObject& go) -> Object* {
                                      if constexpr (std::is_same_v<T, GameObject>)
                                          return &go;
                                      else
                                          return go.GetComponent<T>();
                                  },
                                  [](Object& o) -> GameObject* {
                                      if constexpr (std::is_same_v<T, GameObject>)
                                          return &static_cast<GameObject&>(o);
                                      else
                                          return static_cast<T&>(o).gameObject();
                                  }};
    return target;
}

}  // namespace nyx

/// Defines what handles need of T (in T's source file, inside namespace nyx or outside it).
#define NYX_REF_TARGET(T) template const ::nyx::RefTarget& ::nyx::RefTargetOf<T>()

/// Makes a component type creatable from scene files under its class name, and a handle target.
#define NYX_REGISTER_COMPONENT(T) \
    NYX_REF_TARGET(T);            \
    static ::nyx::ComponentRegistrar<T> NYX_CONCAT(nyx_registrar_, __LINE__)(#T)
