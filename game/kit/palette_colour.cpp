/*
 * Works out the wanted colour every frame but sets it only when it differs from the image's
 * present one.
 */
#include "game/kit/palette_colour.h"

#include "engine/ui/accessibility.h"
#include "engine/ui/image.h"

using namespace engine;

void PaletteColour::lateUpdate() {
    Image* image = getComponent<Image>();
    if (!image) return;
    const Color wanted =
        Accessibility::colourSafe() ? Accessibility::safeColour(safeIndex) : normal;
    if (!(image->colour() == wanted)) image->setColour(wanted);
}
