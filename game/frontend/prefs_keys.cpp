/*
 * Reads a stored name, cleaning it before the cut so that removed characters do not use up the
 * limit.
 */
#include "game/frontend/prefs_keys.h"

#include "engine/services/preferences.h"
#include "engine/ui/utf8.h"

namespace prefs {

std::string storedName(std::string_view key) {
    const std::string clean = engine::utf8::clean(engine::Prefs::getString(key));
    return std::string(engine::utf8::prefix(clean, kNameLimit));
}

} // namespace prefs
