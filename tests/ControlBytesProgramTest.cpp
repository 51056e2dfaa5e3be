#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3dsChunkIds.h"
#include "LwoWriter.h"
#include "TestSupport.h"
#include "ThreeDSScenes.h"
#include "ThreeDSWriter.h"

// Names that hold terminal control sequences (ESC, BEL) and NUL bytes, in each kind of data file
// a show names, played by the program: neither its output (standard output and standard error)
// nor kelvo.log may carry one of those bytes raw, and the names still show, escaped.
namespace {
// Sets the terminal's title, then turns its text red; a raw copy of it would do both.
const std::string HOSTILE = "\x1B]0;owned\x07\x1B[31m";
const std::string HOSTILE_ESCAPED = "\\x1B]0;owned\\x07\\x1B[31m";
// The same in an XML 1.1 file, where control characters may be written as references.
const std::string HOSTILE_XML = "&#x1B;]0;owned&#x7;&#x1B;[31m";

std::string timeline(const std::string& actions)
{
    return "<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n<timeline>\n"
           "  <action name=\"createEnvironment\" type=\"string\" time=\"0\" param=\"garden\"/>\n" +
           actions + "  <action name=\"exit\" type=\"none\" time=\"0\"/>\n</timeline>\n";
}

std::string loading(const std::string& action, const std::string& file)
{
    return "  <action name=\"garden." + action + "\" type=\"string\" time=\"0\" param=\"" + file + "\"/>\n";
}

// A 3D Studio file of one material whose picture is missing, both named with the hostile text; the
// picture's name is followed by a zero byte and more text, which its string does not include.
std::string threeDSFile()
{
    using namespace _3dsChunk;
    ThreeDSWriter material;
    material.chunk(MATERIAL).chunk(MATERIAL_NAME).str("Skin" + HOSTILE).end();
    material.chunk(TEXTURE_MAP).chunk(MAP_FILENAME).str(HOSTILE + std::string("0.jpg\0\x1B[2J", 10)).end().end().end();
    return inMain(editor(material.bytes()));
}

// A unit square whose one picture, named with the hostile text, is missing.
std::string lightWaveWithMissingPicture()
{
    return uvMappedSquareLwo("Skin" + HOSTILE, "Images/" + HOSTILE + ".jpg", 0.5f);
}

// An object whose last chunk, of an id of ESC, BEL, NUL and 'Z', declares more bytes than follow.
// The id is read up to its zero byte.
std::string lightWaveWithDamagedChunk()
{
    LwoWriter w;
    w.chunk("TAGS").s0("Skin").end();
    w.raw(std::string("\x1B\x07\0Z", 4)).u4(1000).raw("xy");
    return w.file();
}


std::string sceneFile()
{
    const std::string rest = "<restposition x=\"0\" y=\"0\" z=\"0\"/><restrotation h=\"0\" p=\"0\" b=\"0\"/>";
    return "<?xml version=\"1.1\"?>\n<scene fps=\"24\">\n"
           "<camera name=\"eye" + HOSTILE_XML + "\"/>\n"
           "<object name=\"Box" + HOSTILE_XML + "\" filename=\"box.lwo\">"
           "<bone name=\"arm\">" + rest + "<bone name=\"hand" + HOSTILE_XML + "\">" + rest + "</bone></bone>"
           "</object>\n"
           "<object name=\"Gone" + HOSTILE_XML + "\" filename=\"gone" + HOSTILE_XML + ".lwo\"/>\n"
           "</scene>\n";
}

struct Show {
    const char* what;
    std::string escaped;  // how the hostile name shows
    std::vector<std::pair<std::string, std::string>> files;  // name in the folder, content
    std::string timeline;
};

// The first byte of text that is a control byte other than a line break, or npos.
std::string::size_type rawControlByte(const std::string& text)
{
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            return i;
    }
    return std::string::npos;
}

class ControlBytesProgramTest : public TempDirTest {};
}

TEST_F(ControlBytesProgramTest, NamesWithControlBytesReachTheLogAndTheTerminalEscaped)
{
    const Show shows[] = {
        {"timeline",
         HOSTILE_ESCAPED,
         {},
         timeline("  <action name=\"garden.note" + HOSTILE_XML + "\" type=\"Bell" + HOSTILE_XML + "\" time=\"0\"/>\n")},
        {"3D Studio file", HOSTILE_ESCAPED, {{"pic.3ds", threeDSFile()}}, timeline(loading("load3DS", "pic.3ds"))},
        {"LightWave picture", HOSTILE_ESCAPED, {{"pic.lwo", lightWaveWithMissingPicture()}}, timeline(loading("loadLWO", "pic.lwo"))},
        {"LightWave chunk id", "chunk \"\\x1B\\x07\" at byte", {{"cut.lwo", lightWaveWithDamagedChunk()}}, timeline(loading("loadLWO", "cut.lwo"))},
        {"XML scene file",
         HOSTILE_ESCAPED,
         {{"scene.xml", sceneFile()}, {"box.lwo", paintedSquareLwo(0.5f, 1, 1, 1)}},
         timeline(loading("loadXMLScene", "scene.xml"))},
    };
    for (const Show& show : shows) {
        writeFile("show/timeline.xml", show.timeline);
        for (const auto& file : show.files)
            writeFile("show/" + file.first, file.second);
        const ProgramRun run = runProgram({"--timeline", "show/timeline.xml"}, temp->path());
        const std::string log = readFile(path("kelvo.log"));
        EXPECT_NE(run.output.find(show.escaped), std::string::npos) << show.what << "\n" << run.output;
        EXPECT_NE(log.find(show.escaped), std::string::npos) << show.what;
        const std::string::size_type output = rawControlByte(run.output);
        EXPECT_EQ(output, std::string::npos) << show.what << ": " << run.output.substr(output == std::string::npos ? 0 : output);
        const std::string::size_type logged = rawControlByte(log);
        EXPECT_EQ(logged, std::string::npos) << show.what << ": " << log.substr(logged == std::string::npos ? 0 : logged);
    }
}
