#ifndef KELVO_TWOBONEOBJECT_H
#define KELVO_TWOBONEOBJECT_H

#include "SkinnedLwo.h"  // twoBoneObject(), the object these frames show

class Environment;

// Expects the frames a scene draws of the object standing 5 units in front of its current camera
// (1 unit is then 116 pixels off the window's centre): at 0 s both bones at rest, the green square
// left of the joint and the red one right of it; at 1 s the lower bone turned a quarter turn about
// its start, its red square now above the joint. The pixels looked at lie beside the white lines
// the bones draw. Drawn with back faces culled, as the program draws.
void expectTwoBoneFrames(Environment& scene);

#endif
