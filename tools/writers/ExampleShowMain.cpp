// kelvoexample <folder>: writes the example show of docs/reference.md into folder, ready to play
// from there (cd <folder> && <kelvo>/play --timeline timeline.xml).
#include <cstdio>
#include <exception>

#include "ExampleShow.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        writeExampleShow(KELVO_EXAMPLE_DIR, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    std::printf("The example show is in %s: play it from there with --timeline timeline.xml.\n", argv[1]);
    return 0;
}
