#pragma once
// The bridge to the phone's Java side, for plug-ins that need Java objects (the running
// activity). The desktop has no Java VM: its bridge answers every question with an empty handle.
#include <memory>
#include <string>

namespace nyx {

/// A handle to a Java object; empty when there is none.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<void> ref) : ref_(std::move(ref)) {}
    explicit operator bool() const { return ref_ != nullptr; }
    void* get() const { return ref_.get(); }
    bool operator==(const JavaObject& o) const { return ref_ == o.ref_; }

private:
    std::shared_ptr<void> ref_;  // releases the Java reference with the last copy
};

class JavaBridge {
public:
    /// The engine's activity class on the phone; its static field "currentActivity" holds the
    /// running activity.
    static constexpr const char* kPlayerActivityClass = "org.nyx.engine.PlayerActivity";

    virtual ~JavaBridge() = default;
    /// Reads a static object field of a Java class; empty when the class or field is missing.
    virtual JavaObject GetStaticObjectField(const std::string& className, const std::string& field) = 0;

    /// The bridge of this process (the desktop bridge unless one was installed).
    static JavaBridge& Get();
    static void Install(std::unique_ptr<JavaBridge> bridge);
};

/// No Java VM: every read is empty.
class DesktopJavaBridge final : public JavaBridge {
public:
    JavaObject GetStaticObjectField(const std::string&, const std::string&) override {
        ++reads_;
        return {};
    }
    int reads() const { return reads_; }

private:
    int reads_ = 0;
};

}  // namespace nyx
