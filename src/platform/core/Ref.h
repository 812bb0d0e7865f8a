#pragma once
// Weak handle to a scene object or component: reads null once the target is destroyed.
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"

namespace nyx {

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
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    bool AssignFrom(GameObject* go) override {
        if (!go) {
            reset();
            return true;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            set(go);
            return true;
        } else {
            T* c = go->GetComponent<T>();
            set(c);
            return c != nullptr;
        }
    }
    GameObject* ownerObject() const override {
        T* p = get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return p;
        } else {
            return p->gameObject();
        }
    }
    const char* targetTypeName() const override { return typeid(T).name(); }
};

template <class T>
using RefList = std::vector<Ref<T>>;

}  // namespace nyx
