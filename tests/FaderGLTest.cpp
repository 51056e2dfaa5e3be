/*
 * GL tests of Fader, which draws a quad over the whole window in one colour, with an alpha that
 * ramps linearly from a start alpha to an end alpha over a duration beginning at a start time.
 * Each test draws over a window cleared to white and reads pixels back, so black at alpha a shows
 * as the grey 255·(1−a). The fixture resets the matrices and the usual state before each test and
 * expects no GL error once it ends. The tests cover the ramp, the fader switching itself off after
 * a fade to alpha 0 and holding any other end alpha, the named actions and setters, colour
 * parsing, zero and negative durations, and drawing that ignores the scene's texture, lighting,
 * depth and matrices while restoring them.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <string>

#include "Fader.h"
#include "GLEnvironment.h"
#include "Pixels.h"
#include "TestSupport.h"

// Faders drawn over a white window; the pixels are read back from the back buffer.
namespace {
class FaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears errors left by earlier tests, so that the check in TearDown only sees errors
        // raised by this test.
        drainGLErrors();
        // Identity matrices and disabled depth, lighting, texturing and blending give each test
        // the same start, whatever the previous test left.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        white();
    }
    void TearDown() override
    {
        glDisable(GL_TEXTURE_2D);
        // Any GL error raised during the test fails it here.
        EXPECT_EQ(drainGLErrors(), static_cast<unsigned>(GL_NO_ERROR));
    }

    static void white()
    {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Draws the fader over a white window at time and reads the centre.
    static Pixel drawnAt(Fader& fader, double time)
    {
        white();
        fader.render(time);
        // Without arguments readPixel reads the centre of the window.
        return readPixel();
    }

    static bool isWhite(const Pixel& p) { return p.r == 255 && p.g == 255 && p.b == 255; }
};

// Grey level of white under black at alpha a.
int greyUnder(double a)
{
    // Black over white at alpha a: for example, a = 0.75 gives 255 × 0.25 = 63.75, which rounds to
    // 64.
    return static_cast<int>(std::lround(255.0 * (1.0 - a)));
}
}

TEST_F(FaderTest, DefaultFaderAtHalfTimeOverWhiteIsHalfGrey)
{
    // Arguments are red, green, blue, start alpha, end alpha, start time, duration: black going
    // from 1 to 0 over 2 s from 0. At t = 1 the alpha is 0.5, so white shows as 127.5, about 128.
    Fader fader(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    Pixel p = drawnAt(fader, 1.0);
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_NEAR(p.b, 128, 2);
    EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), 0.5f);
    // The whole window is covered: corners too.
    Pixel corner = readPixel(0, 0);
    EXPECT_NEAR(corner.r, 128, 2);
    // The opposite corner is covered too.
    corner = readPixel(639, 479);
    EXPECT_NEAR(corner.r, 128, 2);
}

TEST_F(FaderTest, DefaultFaderRampsFromOpaqueToTransparentThenSwitchesItselfOff)
{
    Fader fader(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    Pixel p = drawnAt(fader, 0.0);
    EXPECT_NEAR(p.r, 0, 1);
    p = drawnAt(fader, 0.5);
    // At 0.5 s of 2 s the ramp is a quarter done: 1 + (0 − 1) × 0.25 = 0.75.
    EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), 0.75f);
    EXPECT_NEAR(p.r, greyUnder(0.75), 2);
    EXPECT_NEAR(p.g, greyUnder(0.75), 2);
    p = drawnAt(fader, 2.0);
    // The end time itself is still part of the fade; only a later time switches the fader off.
    EXPECT_TRUE(fader.isEnabled()) << "the end time itself still draws";
    EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), 0.0f);
    EXPECT_TRUE(isWhite(p));
    // Just past the end, a fade to alpha 0 disables itself.
    drawnAt(fader, 2.01);
    EXPECT_FALSE(fader.isEnabled()) << "disables itself after its end";
    EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), 0.0f) << "a disabled fader computes nothing";
    // Stays off, even when the clock goes back into the ramp...
    p = drawnAt(fader, 1.0);
    EXPECT_TRUE(isWhite(p));
    EXPECT_FALSE(fader.isEnabled());
    // ...until "enable" re-arms it; with unchanged times the next render after the end disables it
    // again.
    fader.action("enable");
    p = drawnAt(fader, 1.0);
    EXPECT_NEAR(p.r, 128, 2);
    drawnAt(fader, 3.0);
    EXPECT_FALSE(fader.isEnabled());
}

TEST_F(FaderTest, FadeToANonZeroAlphaHoldsItsEndAlphaAndStaysEnabled)
{
    Fader fader(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    // The float actions reach the setters: 0 to 1 over 4 s from 10 s, so nothing is drawn before
    // 10 s and the alpha is 0.5 at 12 s.
    fader.floatAction("setStartAlpha", 0.0f);
    fader.floatAction("setEndAlpha", 1.0f);
    fader.floatAction("setStartTime", 10.0f);
    fader.floatAction("setDuration", 4.0f);
    EXPECT_TRUE(isWhite(drawnAt(fader, 0.0)));
    EXPECT_TRUE(isWhite(drawnAt(fader, 9.99)));
    Pixel p = drawnAt(fader, 12.0);
    EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), 0.5f);
    EXPECT_NEAR(p.r, 128, 2);
    p = drawnAt(fader, 20.0);
    // With an end alpha that is not zero, the fader holds it after the end and stays enabled.
    EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), 1.0f) << "held at the end";
    EXPECT_EQ(p.r, 0) << "drawn fully opaque";
    EXPECT_TRUE(fader.isEnabled());
}

// Fades to a partial alpha, each read at its end, one second after it and long after: the quad
// stays as covered as its end alpha, never more.
TEST_F(FaderTest, AFadeToAPartialAlphaHoldsItAfterItsEnd)
{
    const struct {
        const char* what;
        float startAlpha, endAlpha, startTime, duration;
    } fades[] = {
        {"0 to 0.5 over 2 s", 0.0f, 0.5f, 0.0f, 2.0f},
        {"1 to 0.25 over 4 s from 3 s", 1.0f, 0.25f, 3.0f, 4.0f},
        {"0.2 to 0.6 over 0.5 s from 1 s", 0.2f, 0.6f, 1.0f, 0.5f},
    };
    for (const auto& f : fades) {
        Fader fader(0.0f, 0.0f, 0.0f, f.startAlpha, f.endAlpha, f.startTime, f.duration);
        const double end = f.startTime + f.duration;
        // Checked at the end, 1 s after it, and long after: 2 × duration + 10 s, for example 14 s
        // for the 2 s fade.
        for (double after : {0.0, 1.0, 2.0 * f.duration + 10.0}) {
            const Pixel p = drawnAt(fader, end + after);
            EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), f.endAlpha) << f.what << ", " << after << " s after the end";
            EXPECT_NEAR(p.r, greyUnder(f.endAlpha), 2) << f.what << ", " << after << " s after the end";
            EXPECT_NEAR(p.b, greyUnder(f.endAlpha), 2) << f.what << ", " << after << " s after the end";
            EXPECT_TRUE(fader.isEnabled()) << f.what;
        }
    }
}

// The span is end minus start, and it must come out the same whichever alpha is set first: 0.6 −
// 0.2 = 0.4.
TEST_F(FaderTest, AlphaSettersGiveTheSameRampInEitherOrder)
{
    Fader a(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    Fader b(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    a.setStartAlpha(0.2f);
    a.setEndAlpha(0.6f);
    b.setEndAlpha(0.6f);
    b.setStartAlpha(0.2f);
    EXPECT_FLOAT_EQ(a.getAlphaSpan(), 0.4f);
    EXPECT_FLOAT_EQ(b.getAlphaSpan(), 0.4f);
    for (double t : {0.0, 0.5, 1.0, 1.5, 2.0}) {
        a.render(t);
        b.render(t);
        EXPECT_FLOAT_EQ(a.getCurrentAlpha(), b.getCurrentAlpha()) << t;
    }
    // At t = 2.0, the end of the 2 s ramp, the alpha equals the end alpha.
    EXPECT_FLOAT_EQ(a.getCurrentAlpha(), 0.6f);
}

TEST_F(FaderTest, SetColorTakesTheColourAndIgnoresTheTextsAlpha)
{
    Fader fader(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    // The text's alpha byte 0x80 is ignored: at t = 0 the ramp's alpha of 1 draws pure red, and at
    // t = 1 its 0.5 gives red over white, so green and blue are about 128.
    fader.stringAction("setColor", "#ff000080");
    EXPECT_FLOAT_EQ(fader.getRed(), 1.0f);
    EXPECT_FLOAT_EQ(fader.getGreen(), 0.0f);
    EXPECT_FLOAT_EQ(fader.getBlue(), 0.0f);
    Pixel p = drawnAt(fader, 0.0);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0) << "opaque at the ramp's start, not at the text's alpha 0x80";
    EXPECT_EQ(p.b, 0);
    p = drawnAt(fader, 1.0);
    EXPECT_EQ(p.r, 255);
    EXPECT_NEAR(p.g, 128, 2);
    EXPECT_NEAR(p.b, 128, 2);
    // The six-digit form also parses: 0x33, 0x66 and 0x99 over 255 give 0.2, 0.4 and 0.6.
    fader.stringAction("setColor", "#336699");
    EXPECT_NEAR(fader.getRed(), 0.2f, 1e-6);
    EXPECT_NEAR(fader.getGreen(), 0.4f, 1e-6);
    EXPECT_NEAR(fader.getBlue(), 0.6f, 1e-6);
}

TEST_F(FaderTest, InvalidColourFailsAndKeepsTheColour)
{
    Fader fader(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    fader.setColor(0.0f, 1.0f, 0.0f);
    // A name, five digits, empty text and a non-hex digit must each throw a FaderException
    // wrapping the colour-format error, log nothing and keep the green already set.
    for (const char* text : {"red", "#12345", "", "#gg0000"}) {
        LogCapture log;
        try {
            fader.stringAction("setColor", text);
            ADD_FAILURE() << "no exception for \"" << text << "\"";
        } catch (FaderException& e) {
            std::string message = e.getMessage();
            EXPECT_EQ(message.find("KelvoEngineException::::FaderException::KelvoEngineException::::"
                                   "InvalidColorFormatException::"),
                      0u)
                << message;
        }
        EXPECT_EQ(log.errors(), 0) << "nothing logged";
        EXPECT_FLOAT_EQ(fader.getRed(), 0.0f);
        EXPECT_FLOAT_EQ(fader.getGreen(), 1.0f);
        EXPECT_FLOAT_EQ(fader.getBlue(), 0.0f);
    }
}

TEST_F(FaderTest, ZeroDurationShowsTheEndAlphaFromTheStartTime)
{
    // With zero duration, nothing is drawn before 5 s, the end alpha 0.75 is shown from 5 s on,
    // and the fader stays enabled.
    Fader fader(0.0f, 0.0f, 0.0f, 0.0f, 0.75f, 5.0f, 0.0f);
    EXPECT_TRUE(isWhite(drawnAt(fader, 4.0)));
    Pixel p = drawnAt(fader, 5.0);
    EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), 0.75f);
    EXPECT_NEAR(p.r, greyUnder(0.75), 2);
    p = drawnAt(fader, 9.0);
    EXPECT_FLOAT_EQ(fader.getCurrentAlpha(), 0.75f);
    EXPECT_TRUE(fader.isEnabled());

    // A cut to transparent: alpha 0 at its time, off after it.
    Fader cut(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 5.0f, 0.0f);
    EXPECT_TRUE(isWhite(drawnAt(cut, 5.0)));
    EXPECT_FLOAT_EQ(cut.getCurrentAlpha(), 0.0f);
    // The zero-duration ramp must give a number here, not NaN.
    EXPECT_FALSE(std::isnan(cut.getCurrentAlpha()));
    drawnAt(cut, 5.5);
    EXPECT_FALSE(cut.isEnabled());
}

TEST_F(FaderTest, ANegativeDurationIsWarnedAboutAndTheFadeIsDoneAtOnce)
{
    // Through the timeline's action, as a show sets it: the warning names the fader and the value.
    Fader fader(0.0f, 0.0f, 0.0f, 0.0f, 0.75f, 5.0f, 2.0f);
    fader.setName("fade");
    LogCapture log;
    // A negative duration is set to 0 with one warning that names the fader and the value, so the
    // fade happens at its start time.
    fader.floatAction("setDuration", -1.5f);
    EXPECT_EQ(log.text(), "[warning] fader::setDuration() - The fader \"fade\" was given the duration -1.5 seconds, "
                          "which is negative: it takes 0 seconds, the fade done at once.\n");
    EXPECT_EQ(log.warnings(), 1);
    EXPECT_FLOAT_EQ(fader.getDuration(), 0.0f);
    EXPECT_TRUE(isWhite(drawnAt(fader, 4.0)));
    const Pixel p = drawnAt(fader, 5.0);
    EXPECT_NEAR(p.r, greyUnder(0.75), 2);

    // 0 and positive durations are taken without a word.
    log.clear();
    fader.floatAction("setDuration", 0.0f);
    fader.floatAction("setDuration", 3.0f);
    EXPECT_EQ(log.text(), "");
    EXPECT_FLOAT_EQ(fader.getDuration(), 3.0f);
}

TEST_F(FaderTest, DisabledFaderDrawsNothing)
{
    Fader fader(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2.0f);
    // A disabled fader draws nothing, even mid-ramp, until "enable".
    fader.action("disable");
    EXPECT_FALSE(fader.isEnabled());
    EXPECT_TRUE(isWhite(drawnAt(fader, 1.0)));
    fader.action("enable");
    EXPECT_EQ(drawnAt(fader, 1.0).r, 0);
}

TEST_F(FaderTest, TextureLeftBoundDoesNotTintTheQuadAndTexturingIsRestored)
{
    // A blue texture, bound and enabled as the last sprite of a scene leaves it.
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    const unsigned char blue[2 * 2 * 3] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, blue);
    // Under GL_MODULATE, a quad drawn with this blue texture bound and enabled would come out
    // tinted.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);

    Fader fader(1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2.0f);
    Pixel p = drawnAt(fader, 1.0);
    // The fader draws its plain red and leaves texturing enabled as it found it; the second draw
    // shows that it also leaves texturing disabled when it found it disabled.
    EXPECT_EQ(p.r, 255) << "red, not red modulated by blue";
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "the enable state it found";

    glDisable(GL_TEXTURE_2D);
    drawnAt(fader, 1.0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glDeleteTextures(1, &id);
}

TEST_F(FaderTest, LitDepthTestedSceneDoesNotChangeTheQuadAndKeepsItsState)
{
    // As a lit 3D scene leaves it: one white light, and a green quad in front of the fader's depth
    // (with the identity projection, z = -0.5 is nearer than the fader's 0).
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A w of 0 makes the light directional.
    const float front[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_POSITION, front);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, -0.5f);
    glVertex3f(0.5f, -0.5f, -0.5f);
    glVertex3f(0.5f, 0.5f, -0.5f);
    glVertex3f(-0.5f, 0.5f, -0.5f);
    glEnd();
    glEnable(GL_LIGHTING);

    Fader fader(1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 2.0f);
    // Calls render directly instead of drawnAt, so that the green quad is not cleared first.
    fader.render(1.0);
    Pixel p = readPixel();
    // The fader shows over the nearer quad in its own colour, so neither the depth test nor
    // lighting applied to it, and both remain enabled afterwards.
    EXPECT_EQ(p.r, 255) << "the fader's own red over the nearer quad, not a lit grey";
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHT0);
    fader.render(1.0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(FaderTest, DrawingLeavesTheMatricesAndSwitchesBlendingOff)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A projection and modelview that are not the identity; the quad must still cover the window,
    // and both matrices must come back unchanged.
    glOrtho(0.0, 4.0, 0.0, 2.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.25f, 0.5f, 0.0f);
    float projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // Additive blending is left on; afterwards blending is off and the blend function is the
    // standard alpha blend.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);

    Fader fader(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f);
    Pixel p = drawnAt(fader, 1.0);
    EXPECT_NEAR(p.r, 128, 2) << "whatever the scene's matrices, the quad covers the window";
    EXPECT_NEAR(readPixel(0, 0).r, 128, 2);

    float after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after[i], projection[i]) << i;
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after[i], modelview[i]) << i;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "off after every drawing fader";
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);

    // A fader that does not draw touches nothing.
    glEnable(GL_BLEND);
    // At t = −1, before the start time of 0, the fader draws nothing and leaves blending on.
    fader.render(-1.0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
}

TEST_F(FaderTest, ConstructorKeepsItsValuesAndTheActionTable)
{
    Fader fader(0.1f, 0.2f, 0.3f, 0.9f, 0.4f, 1.5f, 3.0f);
    EXPECT_FLOAT_EQ(fader.getRed(), 0.1f);
    EXPECT_FLOAT_EQ(fader.getGreen(), 0.2f);
    EXPECT_FLOAT_EQ(fader.getBlue(), 0.3f);
    EXPECT_FLOAT_EQ(fader.getStartAlpha(), 0.9f);
    EXPECT_FLOAT_EQ(fader.getEndAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(fader.getStartTime(), 1.5f);
    EXPECT_FLOAT_EQ(fader.getDuration(), 3.0f);
    // The span is end minus start: 0.4 − 0.9 = −0.5.
    EXPECT_FLOAT_EQ(fader.getAlphaSpan(), 0.4f - 0.9f);
    EXPECT_TRUE(fader.isEnabled());
    fader.setName("fade");
    EXPECT_EQ(fader.getName(), "fade");

    LogCapture log;
    // An action called with the wrong kind of argument throws ActionException and logs the
    // mismatch.
    EXPECT_THROW(fader.floatAction("setColor", 1.0f), ActionException);
    EXPECT_THROW(fader.action("setStartTime"), ActionException);
    EXPECT_TRUE(log.contains("floatAction() - Action \"setColor\" takes a string, not a float!")) << log.text();
    EXPECT_TRUE(log.contains("action() - Action \"setStartTime\" takes a float, not none!")) << log.text();
}
