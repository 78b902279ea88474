#pragma once
// A fresh engine with clean input and log for the effect components.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/virtual_input.h"

namespace effects_test {

struct EffectsTest : ::testing::Test {
    std::unique_ptr<engine::Engine> engine;
    void SetUp() override {
        engine::Log::clear();
        engine::VirtualInput::reset();
        engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine.reset();
        engine::VirtualInput::reset();
    }
    void frames(int n, double dt = 1.0 / 60.0) { engine->runFrames(n, dt); }
};

} // namespace effects_test
