#pragma once
// Identity shared by scene objects and components: a liveness flag that weak handles read, so a
// destroyed object reads as null instead of dangling.
#include <memory>
#include <string>

namespace nyx {

class GameObject;

class Object {
public:
    Object() : alive_(std::make_shared<bool>(true)) {}
    // Copies (template instantiation) get an identity of their own.
    Object(const Object&) : alive_(std::make_shared<bool>(true)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { *alive_ = false; }

    bool alive() const { return *alive_; }
    const std::shared_ptr<bool>& aliveFlag() const { return alive_; }

protected:
    friend class Scene;
    void MarkDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

/// What a handle knows of its target type.
struct RefTarget {
    const char* typeName;                  // the type's (mangled) name, for messages
    Object* (*find)(GameObject& go);       // the part of `go` of that type, or null
    GameObject* (*owner)(Object& target);  // the object that owns a target of that type
};

namespace detail {
template <class T>
inline constexpr char kRefKey = 0;  // its address names T, complete or not
/// The description registered for a target type; null (reported) when none was.
const RefTarget* FindRefTarget(const void* key, const char* handleType);
}  // namespace detail

/// Registers what handles need of a type; NYX_REF_TARGET (platform/core/Component.h) calls it.
void RegisterRefTarget(const void* key, const RefTarget& target);

/// Type-erased part of a weak handle; lets the scene loader and the template copier assign
/// references without knowing the target type.
class RefBase {
public:
    RefBase() = default;
    Object* raw() const { return (flag_ && *flag_) ? ptr_ : nullptr; }
    explicit operator bool() const { return raw() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        flag_.reset();
    }
    /// Points the handle at the fitting part of `go` (the object itself, its transform or its first
    /// component of the handle's type). Returns false when `go` has no such part.
    virtual bool AssignFrom(GameObject* go) = 0;
    /// The object that owns the target (the target itself for a GameObject handle).
    virtual GameObject* ownerObject() const = 0;
    virtual const char* targetTypeName() const = 0;

protected:
    ~RefBase() = default;
    void set(Object* p) {
        ptr_ = p;
        flag_ = p ? p->aliveFlag() : nullptr;
    }
    Object* ptr_ = nullptr;
    std::shared_ptr<bool> flag_;
};

}  // namespace nyx
