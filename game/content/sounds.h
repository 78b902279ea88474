#pragma once
// Every sound of the game, synthesised once on first use.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace content {
// "tick", "gates", "gallop", "coin", "boost", "perfect", "knock", "win", "fail", "click".
std::shared_ptr<const engine::AudioClip> sound(const std::string& name);
} // namespace content
