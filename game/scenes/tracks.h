#pragma once
// The game's tracks, each a definition of its own file.

struct TrackDef;

const TrackDef& savanaTrack(); // savana.cpp
const TrackDef& jungleTrack(); // jungle.cpp
