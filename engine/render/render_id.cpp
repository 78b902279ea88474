/*
 * Numbers render objects from one counter, starting at 1.
 */
#include "engine/render/render_id.h"

namespace engine {

std::uint64_t nextRenderId() {
    static std::uint64_t next = 0;
    return ++next;
}

} // namespace engine
