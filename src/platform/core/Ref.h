#pragma once
// Weak handle to a scene object or component: reads null once the target is destroyed.
//
// A `Ref<T>` member needs only T's name (a forward declaration): what the scene loader and the
// template copier need of T (finding the T part of an object, the object that owns a target, the
// type's name) is registered once, where T is complete, by NYX_REGISTER_COMPONENT(T) or
// NYX_REF_TARGET(T) (platform/core/Component.h). Reading the target (`get`, `->`) needs T's
// definition, as any use of a T does.
#include <cstddef>
#include <vector>

#include "platform/core/GameObject.h"  // the most common target, used inline by many holders

namespace nyx {

template <class T>
const RefTarget* RefTargetOf() {
    return detail::FindRefTarget(&detail::kRefKey<T>, __PRETTY_FUNCTION__);
}

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { set(p); }
    Ref(const Ref& o) : RefBase(o) {}
    Ref& operator=(const Ref& o) {
        RefBase::operator=(o);
        return *this;
    }
    Ref& operator=(T* p) {
        set(p);
        return *this;
    }
    ~Ref() = default;

    T* get() const { return static_cast<T*>(raw()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return raw() == o.raw(); }
    bool operator==(const T* p) const { return get() == p; }

    bool AssignFrom(GameObject* go) override {
        if (!go) {
            reset();
            return true;
        }
        const RefTarget* t = RefTargetOf<T>();
        Object* part = t ? t->find(*go) : nullptr;
        set(part);
        return part != nullptr;
    }
    GameObject* ownerObject() const override {
        Object* p = raw();
        const RefTarget* t = p ? RefTargetOf<T>() : nullptr;
        return t ? t->owner(*p) : nullptr;
    }
    const char* targetTypeName() const override {
        const RefTarget* t = RefTargetOf<T>();
        return t ? t->typeName : "an unregistered type";
    }
};

template <class T>
using RefList = std::vector<Ref<T>>;

}  // namespace nyx
