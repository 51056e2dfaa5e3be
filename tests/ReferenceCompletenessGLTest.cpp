/*
 * Checks that docs/reference.md describes every action that the engine's scriptable objects
 * register. The fixture lists each scriptable class with the reference section it belongs to and a
 * lambda that builds such an object and returns its action names; some lambdas build objects on
 * the fixture's scene. One test scans the headers under inc for classes that name themselves in an
 * Action<T> base, and requires each of them to be in that list. The other test cuts each kind's
 * section out of the reference and looks for a table row beginning with each action's name and
 * type.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>

#include "AnimatedSprite.h"
#include "BlendableTexture.h"
#include "CameraController.h"
#include "CharMesh.h"
#include "Environment.h"
#include "Environment2D.h"
#include "EnvironmentController.h"
#include "EnvironmentTexture.h"
#include "Fader.h"
#include "FontSet.h"
#include "KeyframedSprite.h"
#include "LineTrace.h"
#include "MeshEmittor.h"
#include "ParticleManager.h"
#include "ParticleSystem.h"
#include "PhysicalPathCreation.h"
#include "PointEmittor.h"
#include "PredefinedPathCreation.h"
#include "SkySphere.h"
#include "SoundEngine.h"
#include "SphereVisualisation.h"
#include "Sprite2D.h"
#include "Sprite3D.h"
#include "Sprite3DVisualisation.h"
#include "TestSupport.h"
#include "Text3D.h"
#include "Texture.h"
#include "TextureManager.h"
#include "Timer.h"
#include "TovoEnvironment.h"
#include "TriangleVisualisation.h"
#include "VolumetricEmittor.h"

// The show author's reference (docs/reference.md) names every action the engine registers. The
// actions are read from objects of every scriptable kind, as the engine makes them; the kinds are
// checked against the classes the sources declare scriptable, so a new kind is not missed either.
namespace {
// Pairs are unpacked as [type, name] where the second test reads them.
typedef std::vector<std::pair<std::string, std::string>> Names;  // (type, name)

// Several kinds can share one section, as the texture classes, the two animated sprites and every
// UNREACHABLE kind do.
struct Kind {
    std::string className;  // as declared: "class X : ... public Action<X>"
    std::string section;    // its section's heading in the reference, after "### "
    // Each call builds new objects, so the names come from objects made just as the call runs.
    std::function<Names()> actions;
};

// The section of the objects whose actions no timeline path reaches.
const char* const UNREACHABLE = "Not reachable: glyphs and particle effects";

// Takes a const reference so that the lambdas can pass temporaries such as Timer() straight in.
template <typename T> Names namesOf(const T& object)
{
    return object.getActionNames();
}

class ReferenceCompletenessTest : public TempDirTest {
protected:
    // Built again on each call. The lambdas that capture s point into this fixture's scene, so
    // they must run while the fixture is alive, which they do inside the test bodies.
    std::vector<Kind> kinds()
    {
        // A plain pointer that the lambdas copy, so each of them reaches the one member scene.
        Environment* s = &scene;
        return {
            {"EnvironmentController", "Controller",
             [] {
                 EnvironmentController controller;
                 controller.initialize();
                 return namesOf(controller);
             }},
            {"Timer", "Timer", [] { return namesOf(Timer()); }},
            {"Environment", "3D scene", [] { return namesOf(Environment()); }},
            {"Environment2D", "2D scene", [] { return namesOf(Environment2D()); }},
            {"TovoEnvironment", "Talking characters scene", [] { return namesOf(TovoEnvironment()); }},
            {"TextureManager", "Texture manager", [] { return namesOf(TextureManager()); }},
            {"Texture", "Textures", [] { return namesOf(Texture()); }},
            {"BlendableTexture", "Textures", [] { return namesOf(BlendableTexture()); }},
            {"EnvironmentTexture", "Textures", [] { return namesOf(EnvironmentTexture()); }},
            {"CameraController", "Camera controller", [] { return namesOf(CameraController()); }},
            {"Sprite2D", "Window sprite", [s] { return namesOf(Sprite2D(s)); }},
            {"Sprite3D", "Scene sprite", [s] { return namesOf(Sprite3D(s)); }},
            {"AnimatedSprite", "Animated sprite", [] { return namesOf(AnimatedSprite()); }},
            {"KeyframedSprite", "Animated sprite", [] { return namesOf(KeyframedSprite()); }},
            {"Fader", "Fader", [] { return namesOf(Fader(0, 0, 0, 1, 0, 0, 2)); }},
            {"SkySphere", "Sky sphere", [s] { return namesOf(SkySphere(s)); }},
            {"FontSet", "Font set", [s] { return namesOf(FontSet(s)); }},
            {"Text3D", "3D text", [s] { return namesOf(Text3D(s)); }},
            // The program's one engine, as "createSoundEngine" registers it.
            {"SoundEngine", "Sound engine", [] { return namesOf(*SoundEngine::getInstance()); }},
            // Made by objects no timeline action reaches.
            {"CharMesh", UNREACHABLE,
             [s] {
                 // The texture is created first so that find has one to hand to the CharMesh
                 // constructor.
                 s->getTextureManager().createTexture("glyph");
                 return namesOf(CharMesh(s, s->getTextureManager().find("glyph")));
             }},
            {"ParticleManager", UNREACHABLE, [s] { return namesOf(ParticleManager(s)); }},
            {"ParticleSystem", UNREACHABLE,
             [s] {
                 // The manager and the system are locals that outlive the temporary built from
                 // them, because that temporary is destroyed at the end of the return statement,
                 // before the locals.
                 ParticleManager manager(s);
                 return namesOf(ParticleSystem(&manager));
             }},
            {"PointEmittor", UNREACHABLE, [] { return namesOf(PointEmittor()); }},
            {"VolumetricEmittor", UNREACHABLE, [] { return namesOf(VolumetricEmittor()); }},
            {"MeshEmittor", UNREACHABLE,
             [s] {
                 ParticleManager manager(s);
                 ParticleSystem system(&manager);
                 return namesOf(MeshEmittor(&system));
             }},
            {"PhysicalPathCreation", UNREACHABLE, [] { return namesOf(PhysicalPathCreation()); }},
            {"PredefinedPathCreation", UNREACHABLE, [] { return namesOf(PredefinedPathCreation()); }},
            {"SphereVisualisation", UNREACHABLE, [s] { return namesOf(SphereVisualisation(s)); }},
            {"Sprite3DVisualisation", UNREACHABLE, [s] { return namesOf(Sprite3DVisualisation(s)); }},
            {"TriangleVisualisation", UNREACHABLE, [] { return namesOf(TriangleVisualisation()); }},
            // Through the one trace a system makes.
            {"Trace", UNREACHABLE,
             [s] {
                 ParticleManager manager(s);
                 ParticleSystem system(&manager);
                 return namesOf(LineTrace(&system));
             }},
        };
    }

    // gtest makes a new fixture for each test, so each test gets a fresh scene.
    Environment scene;
};

// The identifier that starts at text[at], "" when none does.
std::string identifierAt(const std::string& text, size_t at)
{
    // Letters, digits and '_' are taken. In "class Fader : ..." an at of 6 gives "Fader". An at at
    // or past the end gives "".
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    return at < end ? text.substr(at, end - at) : std::string();
}

// Where the next non-blank character after at is, or npos.
size_t skipBlanks(const std::string& text, size_t at)
{
    // Also npos when at is past the end of text.
    return text.find_first_not_of(" \t\r\n", at);
}

// The classes the headers under folder declare with an Action<T> base of their own:
// "class X [final] : ... Action<X> ..." before the class's body.
std::set<std::string> scriptableClasses(const std::string& folder)
{
    std::set<std::string> found;
    // A missing folder gives an empty set, which the first test's lower bound then rejects.
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Keeps names ending in ".h" that have at least one character before the suffix.
        if (name.size() < 3 || name.compare(name.size() - 2, 2, ".h") != 0)
            continue;
        const std::string text = readFile(folder + "/" + name);
        // Each match of "class " is examined, including matches inside comments or in "enum
        // class". An enum class with a base type still fails later, because its bases hold no
        // Action<.
        for (size_t at = text.find("class "); at != std::string::npos; at = text.find("class ", at + 1)) {
            // 6 is the length of "class ".
            size_t next = skipBlanks(text, at + 6);
            const std::string declared = next == std::string::npos ? "" : identifierAt(text, next);
            if (declared.empty())
                continue;
            next = skipBlanks(text, next + declared.size());
            if (next != std::string::npos && identifierAt(text, next) == "final")
                next = skipBlanks(text, next + 5);
            // Forward declarations ("class X;") and classes with no bases stop here.
            if (next == std::string::npos || text[next] != ':')
                continue;
            // Bases run from ':' to the first '{' or ';'. When neither follows, the count is npos
            // minus next, so substr takes the rest of the text.
            const std::string bases = text.substr(next, text.find_first_of("{;", next) - next);
            for (size_t base = bases.find("Action<"); base != std::string::npos; base = bases.find("Action<", base + 1)) {
                // Skips matches where Action< is the end of a longer name, such as "SceneAction<".
                if (base > 0 && (std::isalnum(static_cast<unsigned char>(bases[base - 1])) || bases[base - 1] == '_'))
                    continue;
                // 7 is the length of "Action<".
                const size_t argument = skipBlanks(bases, base + 7);
                const std::string parameter = argument == std::string::npos ? "" : identifierAt(bases, argument);
                // When argument is npos, the sum stays npos, skipBlanks returns npos, and the
                // check below fails.
                const size_t close = skipBlanks(bases, argument + parameter.size());
                // Only a class that names itself counts. "class B : public A, public Action<B>" is
                // found, while "class B : public A" is not, even if A is scriptable.
                if (parameter == declared && close != std::string::npos && bases[close] == '>')
                    found.insert(declared);
            }
        }
    }
    closedir(dir);
    return found;
}

// The lines of the reference's section under "### heading", up to the next heading.
std::vector<std::string> section(const std::string& reference, const std::string& heading)
{
    std::vector<std::string> lines;
    std::istringstream in(reference);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        // A line starting with '#' at any level ends the current section. It begins the wanted
        // section only if it matches exactly, so trailing spaces make the heading unfound.
        if (line.rfind("#", 0) == 0) {
            inside = line == "### " + heading;
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}
}

// Checks one direction only: every declared class must be in kinds(). A kind in the list that the
// scan does not find is not reported.
TEST_F(ReferenceCompletenessTest, EveryScriptableKindIsTakenHere)
{
    std::set<std::string> taken;
    for (const Kind& kind : kinds())
        taken.insert(kind.className);
    const std::set<std::string> declared = scriptableClasses(sourceDir() + "/inc");
    // An empty or partial scan would let the loop below pass without checking anything, so a
    // minimum count is required first.
    ASSERT_GE(declared.size(), 20u) << "the headers were not found under " << sourceDir();
    for (const std::string& name : declared)
        EXPECT_EQ(taken.count(name), 1u) << "the scriptable class " << name
                                         << " is not taken by this test: add it with its section of the reference";
}

TEST_F(ReferenceCompletenessTest, TheReferenceDescribesEveryActionUnderItsObject)
{
    const std::string reference = readFile(sourceDir() + "/docs/reference.md");
    ASSERT_FALSE(reference.empty());
    int actions = 0;
    for (const Kind& kind : kinds()) {
        // An empty result means the heading is absent or has nothing under it. Either way there is
        // no table to search.
        const std::vector<std::string> lines = section(reference, kind.section);
        ASSERT_FALSE(lines.empty()) << "docs/reference.md has no section \"### " << kind.section << "\" for "
                                    << kind.className;
        for (const auto& [type, name] : kind.actions()) {
            ++actions;
            // A row of the section's table: | `name` | type | what it does |
            const std::string row = "| `" + name + "` | " + type + " |";
            bool described = false;
            for (const std::string& line : lines)
                described = described || line.rfind(row, 0) == 0;
            EXPECT_TRUE(described) << "docs/reference.md does not describe the action \"" << name << "\" (" << type
                                   << ") of " << kind.className << ": its section \"### " << kind.section
                                   << "\" needs a row beginning " << row;
        }
    }
    // The kinds above register this many actions between them, derived kinds counted again.
    EXPECT_GT(actions, 90);
}
