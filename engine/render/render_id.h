#pragma once
// Stable ids for meshes, materials and textures, so a renderer can key its
// GPU buffers and sort draws into batches without holding pointers.

#include <cstdint>

namespace engine {

// A fresh id, never 0 and never reused in a run.
std::uint64_t nextRenderId();

} // namespace engine
