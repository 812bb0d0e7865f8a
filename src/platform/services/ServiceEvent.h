#pragma once
// An event of a platform service (a video that started, an advertisement that closed): listeners
// added in code and called in the order they were added. A listener added or removed while the
// event is raised takes effect from the next raise.
#include <functional>
#include <utility>
#include <vector>

namespace nyx {

template <class... Args>
class ServiceEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns an id for Remove.
    int Add(Listener fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    ServiceEvent& operator+=(Listener fn) {
        Add(std::move(fn));
        return *this;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    size_t size() const { return listeners_.size(); }

    void Raise(Args... args) const {
        auto copy = listeners_;
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace nyx
