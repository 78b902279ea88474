#pragma once
// A component that writes every callback it gets into a shared journal, so a
// test can compare the whole sequence of (object, event) pairs at once.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace test {

struct Journal {
    std::vector<std::string> events;
    void add(const engine::Component& c, const char* what) {
        events.push_back(c.gameObject().name() + ":" + what);
    }
    // Only the events of one kind, in order.
    std::vector<std::string> only(const std::string& what) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.size() > what.size() &&
                e.compare(e.size() - what.size(), what.size(), what) == 0 &&
                e[e.size() - what.size() - 1] == ':')
                out.push_back(e);
        return out;
    }
    void clear() { events.clear(); }
};

class Probe : public engine::Component {
  public:
    explicit Probe(std::shared_ptr<Journal> j, bool perFrame = true)
        : j_(std::move(j)), perFrame_(perFrame) {}
    void awake() override { j_->add(*this, "awake"); }
    void onEnable() override { j_->add(*this, "enable"); }
    void start() override { j_->add(*this, "start"); }
    void update() override {
        if (perFrame_) j_->add(*this, "update");
    }
    void lateUpdate() override {
        if (perFrame_) j_->add(*this, "late");
    }
    void onDisable() override { j_->add(*this, "disable"); }
    void onDestroy() override { j_->add(*this, "destroy"); }
    void receive(std::string_view m) override {
        j_->events.push_back(name() + ":msg:" + std::string(m));
    }

  private:
    std::shared_ptr<Journal> j_;
    bool perFrame_;
};

} // namespace test
