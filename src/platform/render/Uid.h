#pragma once
// A number unique to each render object (texture, mesh, material); copies get a new one. The
// renderer keys its GPU copies by it, so an object freed and another made at the same address
// never share them.
#include <atomic>
#include <cstdint>

namespace nyx {

class Uid {
public:
    Uid() : v_(Next()) {}
    Uid(const Uid&) : v_(Next()) {}
    Uid& operator=(const Uid&) { return *this; }
    std::uint64_t value() const { return v_; }

private:
    static std::uint64_t Next() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
    std::uint64_t v_;
};

}  // namespace nyx
