#ifndef KELVO_SOUNDBENCH_H
#define KELVO_SOUNDBENCH_H

#include <string>

// The sound benchmarks: each format decoded and converted to the device's format through the
// public path, in multiples of real time on one core, and the music hook's time per mixer buffer
// while the bundled show's music plays. Files are written into folder.
void registerSoundBenchmarks(const std::string& folder);

#endif
