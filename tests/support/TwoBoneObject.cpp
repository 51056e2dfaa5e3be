#include "TwoBoneObject.h"

#include <gtest/gtest.h>

#include "Environment.h"
#include "Pixels.h"

void expectTwoBoneFrames(Environment& scene)
{
    auto at = [](float x, float y) { return readPixel(320 + static_cast<int>(x * 116), 240 + static_cast<int>(y * 116)); };
    scene.setViewState();
    scene.render(0.0);
    EXPECT_TRUE(closeColour(at(-0.6f, 0.1f), {0, 255, 0}, 0)) << describe(at(-0.6f, 0.1f));
    EXPECT_TRUE(closeColour(at(0.6f, 0.1f), {255, 0, 0}, 0)) << describe(at(0.6f, 0.1f));
    EXPECT_TRUE(closeColour(at(0.1f, 0.6f), {0, 0, 0}, 0)) << describe(at(0.1f, 0.6f));

    scene.setViewState();
    scene.render(1.0);
    EXPECT_TRUE(closeColour(at(-0.6f, 0.1f), {0, 255, 0}, 0)) << describe(at(-0.6f, 0.1f));
    EXPECT_TRUE(closeColour(at(0.1f, 0.6f), {255, 0, 0}, 0)) << describe(at(0.1f, 0.6f));
    EXPECT_TRUE(closeColour(at(0.6f, 0.1f), {0, 0, 0}, 0)) << describe(at(0.6f, 0.1f));
}
