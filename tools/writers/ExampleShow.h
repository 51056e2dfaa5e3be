#ifndef KELVO_EXAMPLESHOW_H
#define KELVO_EXAMPLESHOW_H

#include <string>

// Writes the example show of docs/reference.md into folder: its three XML files (the timeline, the
// scene file and the font set), copied from xmlFolder (docs/example), and the data they name,
// drawn and synthesised here: pictures (JPEG), a 3D Studio crate, two LightWave objects (a moon and
// a skinned two-bone arm) and two sounds (WAV). The files come out the same on every run. Failures
// throw std::runtime_error.
void writeExampleShow(const std::string& xmlFolder, const std::string& folder);

#endif
