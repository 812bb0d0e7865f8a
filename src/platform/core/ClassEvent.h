#pragma once
// A class-wide event: a list of parameterless subscribers shared by every instance of a class
// (the gesture detectors raise these). Subscribers run in the order they subscribed; a subscriber
// may unsubscribe itself or others while the event is being raised.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace nyx {

class ClassEvent {
public:
    using Handler = std::function<void()>;
    using Token = int;

    /// Adds a subscriber; the token takes it off again.
    Token Subscribe(Handler h) {
        subscribers_.push_back({next_, std::move(h)});
        return next_++;
    }
    /// Removes the subscriber of `token`; unknown tokens are ignored.
    void Unsubscribe(Token token) {
        std::erase_if(subscribers_, [token](const Entry& e) { return e.token == token; });
    }
    /// Calls every subscriber in subscription order; nothing happens without subscribers.
    void Raise() const {
        if (subscribers_.empty()) return;
        const auto snapshot = subscribers_;
        for (const Entry& e : snapshot)
            if (Subscribed(e.token)) e.handler();
    }
    std::size_t subscriberCount() const { return subscribers_.size(); }
    void Clear() { subscribers_.clear(); }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    bool Subscribed(Token t) const {
        return std::any_of(subscribers_.begin(), subscribers_.end(),
                           [t](const Entry& e) { return e.token == t; });
    }
    std::vector<Entry> subscribers_;
    Token next_ = 1;
};

}  // namespace nyx
