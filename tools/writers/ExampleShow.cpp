#include "ExampleShow.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "JpegWriter.h"
#include "LwoWriter.h"
#include "OutputFile.h"
#include "SkinnedLwo.h"
#include "ThreeDSWriter.h"
#include "WavWriter.h"

namespace {
const double PI = 3.14159265358979323846;

typedef std::vector<unsigned char> Pixels;

// A picture of width x height pixels whose colour (RGB, or grey with components 1) at each pixel,
// x to the right and y down in 0..1, paint gives.
Pixels paint(int width, int height, int components,
             const std::function<std::vector<unsigned char>(double x, double y)>& colour)
{
    Pixels pixels;
    pixels.reserve(static_cast<size_t>(width) * height * components);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const std::vector<unsigned char> c = colour((column + 0.5) / width, (row + 0.5) / height);
            pixels.insert(pixels.end(), c.begin(), c.begin() + components);
        }
    return pixels;
}

unsigned char level(double value)
{
    return static_cast<unsigned char>(std::lround(std::fmax(0.0, std::fmin(1.0, value)) * 255.0));
}

void picture(const std::string& path, int width, int height,
             const std::function<std::vector<unsigned char>(double, double)>& colour)
{
    writeJpeg(path, width, height, 3, paint(width, height, 3, colour), 90);
}

void alpha(const std::string& path, int width, int height, const std::function<double(double, double)>& opacity)
{
    writeJpeg(path, width, height, 1,
              paint(width, height, 1, [&](double x, double y) { return std::vector<unsigned char>{level(opacity(x, y))}; }),
              90);
}

double disc(double x, double y)
{
    const double r = std::hypot(x - 0.5, y - 0.5);
    return r < 0.42 ? 1.0 : (r < 0.48 ? (0.48 - r) / 0.06 : 0.0);
}

// Block letters on a 5 x 7 grid: the cells of each row that are ink.
bool ink(char letter, double x, double y)
{
    static const char* const H[] = {"X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"};
    static const char* const I[] = {".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."};
    const char* const* rows = letter == 'H' ? H : I;
    const int column = static_cast<int>(x * 7.0) - 1;  // a cell's margin on each side
    const int row = static_cast<int>(y * 9.0) - 1;
    return column >= 0 && column < 5 && row >= 0 && row < 7 && rows[row][column] == 'X';
}

void copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + from);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    OutputFile::save(to, bytes.str());
}

// 3D Studio files are z-up: a scene point (x, y, z), y up, is (x, -z, y) in the file.
struct Point3 {
    float x, y, z;
};
Point3 studio(float x, float y, float z)
{
    return {x, -z, y};
}

// A cube of side size around (cx, cy, cz) whose every side carries the whole of crate.jpg, and a
// keyframer node that turns it about the vertical once every 8 seconds from 8 s to 22 s.
std::string crate(float cx, float cy, float cz, float size)
{
    const float h = size / 2;
    // Each side: its four corners counter-clockwise seen from outside.
    const float sides[6][4][3] = {
        {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}},      {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}},
        {{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}},      {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}},
        {{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}},      {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}},
    };
    const float us[] = {0, 1, 1, 0};
    const float vs[] = {1, 1, 0, 0};
    ThreeDSWriter f;
    f.chunk(0x4D4D);                    // main
    f.chunk(0x0002).u32(3).end();       // version
    f.chunk(0x3D3D);                    // editor
    f.chunk(0x3D3E).u32(3).end();       // mesh version
    f.chunk(0xAFFF);                    // material
    f.chunk(0xA000).str("Wood").end();  // its name
    for (uint16_t id : {0xA010, 0xA020})  // ambient and diffuse colour
        f.chunk(id).chunk(0x0011).u8(230).u8(230).u8(230).end().end();
    f.chunk(0xA200).chunk(0x0030).u16(100).end().chunk(0xA300).str("crate.jpg").end().end();  // texture map
    f.end();
    f.chunk(0x0100).f32(1).end();  // master scale
    f.chunk(0x4000).str("Crate").chunk(0x4100);  // object, triangle mesh
    f.chunk(0x4110).u16(24);                    // points
    for (const auto& side : sides)
        for (const auto& corner : side) {
            const Point3 p = studio(corner[0], corner[1], corner[2]);
            f.vec(p.x, p.y, p.z);
        }
    f.end();
    f.chunk(0x4140).u16(24);  // texture coordinates
    for (int side = 0; side < 6; ++side)
        for (int corner = 0; corner < 4; ++corner)
            f.f32(us[corner]).f32(vs[corner]);
    f.end();
    // The mesh matrix: no turn, its origin at the cube's middle, which the node's keys place.
    const Point3 middle = studio(cx, cy, cz);
    f.chunk(0x4160).vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(0, 0, 0).end();
    f.chunk(0x4120).u16(12);  // faces, all edges visible
    for (uint16_t side = 0; side < 6; ++side) {
        const uint16_t a = static_cast<uint16_t>(side * 4);
        f.u16(a).u16(static_cast<uint16_t>(a + 1)).u16(static_cast<uint16_t>(a + 2)).u16(7);
        f.u16(a).u16(static_cast<uint16_t>(a + 2)).u16(static_cast<uint16_t>(a + 3)).u16(7);
    }
    f.chunk(0x4130).str("Wood").u16(12);  // the faces' material
    for (uint16_t i = 0; i < 12; ++i)
        f.u16(i);
    f.end();
    f.end();              // faces
    f.end().end();        // mesh, object
    f.end();              // editor
    f.chunk(0xB000);      // keyframer
    f.chunk(0xB008).u32(192).u32(528).end();  // frames
    f.chunk(0xB002);                          // object node
    f.chunk(0xB030).u16(0).end();
    f.chunk(0xB010).str("Crate").u16(0x4000).u16(0).u16(0xFFFF).end();
    f.chunk(0xB013).vec(0, 0, 0).end();  // pivot
    f.chunk(0xB020).trackHeader(1).keyHeader(192).vec(middle.x, middle.y, middle.z).end();
    // Rotation keys turn on from the key before: a quarter turn every two seconds.
    f.chunk(0xB021).trackHeader(8);
    for (uint32_t i = 0; i < 8; ++i)
        f.keyHeader(192 + i * 48).f32(i == 0 ? 0.0f : static_cast<float>(PI / 2)).vec(0, 0, 1);
    f.end();
    f.chunk(0xB022).trackHeader(1).keyHeader(192).vec(1, 1, 1).end();
    f.end();  // object node
    f.end();  // keyframer
    f.end();  // main
    return f.bytes();
}

// A square of side size around the origin, of one colour, facing -z as a LightWave object at rest
// faces the camera (its corners clockwise seen from there); the scene file turns it to its camera.
std::string moon(float size)
{
    const float h = size / 2;
    LwoWriter w;
    w.chunk("TAGS").s0("Moon").end();
    w.chunk("LAYR").u2(1).u2(0).vec12(0, 0, 0).s0("").end();
    w.chunk("PNTS").vec12(-h, -h, 0).vec12(h, -h, 0).vec12(h, h, 0).vec12(-h, h, 0).end();
    w.chunk("POLS").id("FACE").u2(4).vx(0).vx(3).vx(2).vx(1).end();
    w.chunk("PTAG").id("SURF").vx(0).u2(0).end();
    // Lit, a surface shows its colour times its diffuse level (DIFF); without one it is lit grey.
    w.chunk("SURF").s0("Moon").s0("").subChunk("COLR").vec12(0.95f, 0.92f, 0.7f).vx(0).end();
    w.subChunk("DIFF").f4(1).vx(0).end().end();
    return w.file();
}

// Mono 16-bit samples at rate: each note a frequency in hertz (0 for a rest) held for seconds,
// softened at both ends.
std::vector<int16_t> tune(int rate, const std::vector<std::pair<double, double>>& notes, double loudness)
{
    std::vector<int16_t> samples;
    for (const auto& [frequency, seconds] : notes) {
        const int count = static_cast<int>(seconds * rate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double envelope = std::fmin(1.0, std::fmin(t / 0.02, (seconds - t) / 0.08));
            const double wave = frequency > 0 ? std::sin(2 * PI * frequency * t) + 0.3 * std::sin(4 * PI * frequency * t)
                                              : 0.0;
            samples.push_back(static_cast<int16_t>(std::lround(wave * envelope * loudness * 20000.0)));
        }
    }
    return samples;
}
}

void writeExampleShow(const std::string& xmlFolder, const std::string& folder)
{
    const std::string at = folder + "/";
    for (const char* file : {"timeline.xml", "scene.xml", "font.xml"})
        copyFile(xmlFolder + "/" + file, at + file);

    // The title card, and the ending's four pages.
    picture(at + "title1.jpg", 320, 240, [](double x, double y) {
        // Two letter cells of 7 x 9 (one cell of margin round the 5 x 7 letter), side by side.
        const double top = 0.3, height = 0.4, width = height * 240.0 / 320.0 * 7.0 / 9.0, left = 0.5 - width;
        const double u = (x - left) / width, v = (y - top) / height;
        const bool letters = u >= 0.0 && u < 2.0 && v >= 0.0 && v < 1.0 && ink(u < 1.0 ? 'H' : 'I', std::fmod(u, 1.0), v);
        return letters ? std::vector<unsigned char>{250, 240, 200}
                       : std::vector<unsigned char>{level(0.1 + 0.2 * y), level(0.15 + 0.2 * y), level(0.35 + 0.3 * y)};
    });
    const unsigned char pages[4][3] = {{200, 60, 60}, {60, 160, 80}, {60, 90, 200}, {220, 190, 60}};
    for (int page = 0; page < 4; ++page)
        picture(at + "end" + std::to_string(page + 1) + ".jpg", 320, 240, [&](double x, double y) {
            const double shade = 0.6 + 0.4 * std::sin(PI * x) * std::sin(PI * y);
            return std::vector<unsigned char>{level(pages[page][0] * shade / 255), level(pages[page][1] * shade / 255),
                                              level(pages[page][2] * shade / 255)};
        });

    // The 3D scene: the crate and its wood, the objects of the scene file, the sky.
    OutputFile::save(at + "crate.3ds", crate(90, 60, 320, 30));
    picture(at + "crate.jpg", 128, 128, [](double x, double y) {
        const bool edge = x < 0.08 || x > 0.92 || y < 0.08 || y > 0.92;
        const double grain = 0.05 * std::sin(y * 60.0 + 3.0 * std::sin(x * 9.0));
        return edge ? std::vector<unsigned char>{90, 60, 30}
                    : std::vector<unsigned char>{level(0.7 + grain), level(0.5 + grain), level(0.28 + grain)};
    });
    OutputFile::save(at + "moon.lwo", moon(24));
    // Made at its size: a scale key would darken it (see the reference).
    OutputFile::save(at + "arm.lwo", twoBoneObject(25.0f));
    // The sky sphere wraps its picture turned by half a turn: drawn upside down here (its first row
    // the nadir), the sky comes out with the light overhead.
    picture(at + "sky.jpg", 256, 128, [](double, double y) {
        const double up = 1.0 - y;  // 1 at the picture's last row, which is the zenith
        return y < 0.5 ? std::vector<unsigned char>{40, 50, 40}
                       : std::vector<unsigned char>{level(0.1 + 0.3 * up), level(0.2 + 0.4 * up), level(0.5 + 0.5 * up)};
    });

    // Blendable pictures: each with its alpha picture, the name with "alpha" before the extension.
    picture(at + "badge.jpg", 64, 64, [](double x, double) {
        return std::vector<unsigned char>{level(0.9 - 0.3 * x), 200, 80};
    });
    alpha(at + "badgealpha.jpg", 64, 64, disc);
    picture(at + "sun.jpg", 64, 64, [](double, double) { return std::vector<unsigned char>{255, 220, 120}; });
    alpha(at + "sunalpha.jpg", 64, 64, disc);
    for (char letter : {'H', 'I'}) {
        const std::string name = letter == 'H' ? "h" : "i";
        picture(at + name + ".jpg", 64, 64, [](double, double y) {
            return std::vector<unsigned char>{255, level(0.9 - 0.4 * y), 80};
        });
        alpha(at + name + "alpha.jpg", 64, 64, [letter](double x, double y) { return ink(letter, x, y) ? 1.0 : 0.0; });
    }

    // The music, 22 seconds of a tune, and the voice of the ending: mono at 22,050 Hz.
    const int rate = 22050;
    const double C = 261.63, D = 293.66, E = 329.63, G = 392.0, A = 440.0;
    std::vector<std::pair<double, double>> melody;
    for (int bar = 0; bar < 11; ++bar)
        for (double note : {C, E, G, bar % 2 ? A : E})
            melody.push_back({note * (bar % 4 == 3 ? 1.122 : 1.0), 0.5});
    OutputFile::save(at + "music.wav", wavFile(rate, 1, tune(rate, melody, 0.5)));
    OutputFile::save(at + "voice.wav",
                     wavFile(rate, 1, tune(rate, {{G, 0.3}, {E, 0.25}, {0, 0.1}, {D, 0.3}, {G, 0.5}}, 0.7)));
}
