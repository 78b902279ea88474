#pragma once
// Songs played through a General MIDI instrument bank (a SoundFont) by
// FluidSynth into clips: no sound device is involved, so this works headless
// too. Rendering a song takes a good fraction of a second, so the game asks
// for it in the background (renderLater) and starts the music when it is done.

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/note_sequence.h"

namespace engine {

struct RenderedSong {
    std::shared_ptr<const AudioClip> clip; // one pass of the loop; null on failure
    std::string error;                     // why there is no clip
};

class Soundfont {
  public:
    // The bank Debian's fluid-soundfont-gm installs, or an empty path when
    // none is there.
    static std::filesystem::path findGeneralMidi();

    // One pass of the song's loop, played as if it had been looping already
    // (notes and echoes from the end sound on over the start), so the clip
    // loops without a seam; its loudest sample is at `peak`. Safe on any
    // thread; writes no log lines (the caller reports `error`).
    static RenderedSong render(const std::filesystem::path& bank, const Song& song,
                               float peak = 0.7f);
    static std::future<RenderedSong> renderLater(std::filesystem::path bank, Song song,
                                                 float peak = 0.7f);
};

} // namespace engine
