#ifndef KELVO_SKINNEDLWO_H
#define KELVO_SKINNEDLWO_H

#include <string>

// The bytes of an LWO2 object with a skeleton: a bone layer of two bones end to end along x,
// "upper" from -1 to 0 and "lower" (its child) from 0 to 1, and a mesh layer of two 0.4-wide
// squares around y = 0, a green one from x = -0.8 weighted fully to upper and a red one from x = 0.4
// weighted fully to lower (surfaces "Green" and "Red"), both facing -z: a camera at rest sees
// their fronts. Every length is multiplied by size.
std::string twoBoneObject(float size = 1.0f);

#endif
