#pragma once
// Remembers which unknown names a component has already reported, so a name
// that is wrong in a per-frame call costs one log line, not one per frame.

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class NameWarnings {
  public:
    // True the first time this (kind, name) pair is seen.
    bool first(std::string_view kind, std::string_view name) {
        std::string key;
        key.reserve(kind.size() + 1 + name.size());
        key.append(kind).push_back('\0');
        key.append(name);
        return seen_.insert(std::move(key)).second;
    }

  private:
    std::set<std::string, std::less<>> seen_;
};

} // namespace engine
