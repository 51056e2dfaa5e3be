/*
 * Runs XMLFileParser end to end. Each test writes a small document into the fixture's temporary
 * folder with writeFile, parses it by path with a fresh parser, and judges the result by
 * hasErrors, the DOM from getDocument, the message of any XMLParserException and the lines
 * LogCapture collected. Refusals the parser makes itself (entity budget, entity size, long
 * stretches without '<', files that are not regular) are expected as exceptions with no document
 * built. Faults Xerces finds are expected as reporter lines with the error flag set. Costs are
 * measured in the calling thread's CPU time and compared with readerSecondsLimit or with each
 * other.
 */
#include "XMLFileParser.h"

#include <gtest/gtest.h>

#include <memory>

#include <xercesc/dom/DOM.hpp>

#include "DOMTreeErrorReporter.h"
#include "HostileFiles.h"
#include "ResourceLoader.h"
#include "TestSupport.h"
#include "TranscodedString.h"
#include "UnreadableFiles.h"
#include "Watchdog.h"

namespace {
// Each of the nine entities is ten references to the one before, and a is ten characters, so b
// stands for 100 characters, c for 1000 and i for 10^9, far past the 1048576 characters the budget
// allows.
const char* const BILLION_LAUGHS = "<?xml version=\"1.0\"?>\n"
                                   "<!DOCTYPE timeline [\n"
                                   "<!ENTITY a \"aaaaaaaaaa\">\n"
                                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
                                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                                   "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
                                   "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
                                   "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
                                   "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
                                   "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n"
                                   "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">\n"
                                   "]>\n"
                                   "<timeline>&i;</timeline>\n";

// Gives "" when no document was built or it has no root, so a refused parse compares like an empty
// text instead of dereferencing null; otherwise it gives the root's text content, in which Xerces
// has already replaced entity and character references.
std::string documentText(const XMLFileParser& parser)
{
    xercesc::DOMDocument* document = parser.getDocument();
    if (!document || !document->getDocumentElement())
        return "";
    // The temporary TranscodedString lives until the end of the full expression, so its c_str is
    // copied into the returned std::string while it is still valid.
    return TranscodedString(document->getDocumentElement()->getTextContent()).c_str();
}

using XMLFileParserTest = TempDirTest;
}

TEST_F(XMLFileParserTest, AWellFormedFileParsesWithoutErrors)
{
    // The root holds one empty element and the text "text", so the root's text content is exactly
    // "text".
    writeFile("t.xml", "<?xml version=\"1.0\"?>\n<timeline><action name=\"x\"/>text</timeline>\n");
    LogCapture log;
    XMLFileParser parser;
    parser.parse(path("t.xml"));
    EXPECT_FALSE(parser.hasErrors());
    ASSERT_NE(parser.getDocument(), nullptr);
    EXPECT_STREQ(TranscodedString(parser.getDocument()->getDocumentElement()->getNodeName()).c_str(), "timeline");
    EXPECT_EQ(documentText(parser), "text");
    // A clean parse is expected to write nothing at all to the log.
    EXPECT_EQ(log.text(), "");
}

TEST_F(XMLFileParserTest, AMalformedTagGivesOneFatalErrorWithLineAndColumn)
{
    writeFile("t.xml", "<timeline>\n  <action>\n  </actoin>\n</timeline>\n");
    LogCapture log;
    XMLFileParser parser;
    parser.parse(path("t.xml"));
    EXPECT_TRUE(parser.hasErrors());
    EXPECT_TRUE(parser.getReporter().errorSeen);
    // One error line only: the mismatched tag ends the parse, and nothing further is reported
    // after it.
    EXPECT_EQ(log.errors(), 1);
    // The reporter's line names the absolute path from path(), the line and column Xerces gives,
    // and its message.
    EXPECT_TRUE(log.contains("[error] domtreeerrorreporter::fatalError() - Fatal Error at file \"" + path("t.xml") +
                             "\", line 3, column 5. Message: expected end of tag 'action'\n"))
        << log.text();
}

// Four ways a document can reach outside itself: a general external entity by relative name and by
// absolute file URI, an external DTD subset, and an external parameter entity. Each must end in a
// fatal error naming t.xml.
TEST_F(XMLFileParserTest, NothingOutsideTheDocumentIsRead)
{
    // secret.txt and grammar.dtd exist beside t.xml, so a refusal here cannot come from the
    // referenced files being missing.
    writeFile("secret.txt", "SECRET");
    writeFile("grammar.dtd", "<!ELEMENT timeline (#PCDATA)>");
    struct Case {
        const char* what;
        const char* content;
    } cases[] = {
        {"external entity", "<?xml version=\"1.0\"?>\n<!DOCTYPE timeline [ <!ENTITY x SYSTEM \"secret.txt\"> ]>\n"
                            "<timeline>&x;</timeline>\n"},
        {"external entity by absolute path",
         "<!DOCTYPE timeline [ <!ENTITY x SYSTEM \"file:///etc/hostname\"> ]><timeline>&x;</timeline>"},
        {"external DTD", "<?xml version=\"1.0\"?>\n<!DOCTYPE timeline SYSTEM \"grammar.dtd\">\n<timeline/>\n"},
        {"external parameter entity",
         "<!DOCTYPE timeline [ <!ENTITY % p SYSTEM \"grammar.dtd\"> %p; ]>\n<timeline>x</timeline>\n"},
    };
    // Each case rewrites t.xml and uses its own parser and log capture, so one case's errors never
    // count for another.
    for (const Case& c : cases) {
        writeFile("t.xml", c.content);
        LogCapture log;
        XMLFileParser parser;
        parser.parse(path("t.xml"));
        EXPECT_TRUE(parser.hasErrors()) << c.what;
        EXPECT_TRUE(log.contains("fatalError() - Fatal Error at file \"" + path("t.xml") + "\"")) << c.what;
        // documentText gives "" for a document that was not built, which also passes this check; a
        // built document must not contain the secret.
        EXPECT_EQ(documentText(parser).find("SECRET"), std::string::npos) << c.what;
    }
}

// The document's references to its internal entities, nested ones included, are counted before
// Xerces expands any: beyond about 1 MB of text or 5000 expansions in all, the file is refused
// at once, however the nesting is written.
TEST_F(XMLFileParserTest, EntityReferencesBeyondTheExpansionBudgetAreRefusedBeforeAnyIsExpanded)
{
    // Wraps the declarations in an internal DTD subset and the body in a timeline root, the shape
    // every case but the UTF-16 one shares.
    const auto subset = [](const std::string& declarations, const std::string& body) {
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE timeline [\n" + declarations + "]>\n<timeline>" + body +
               "</timeline>\n";
    };
    const auto times = [](const std::string& text, int count) {
        std::string repeated;
        for (int i = 0; i < count; ++i)
            repeated += text;
        return repeated;
    };
    // a stands for 1020 characters. b holds 300 references to a, so it stands for 306,000
    // characters. 165 references to b then stand for 50,490,000 characters in 165 × 301 = 49,665
    // expansions, past both limits.
    const std::string a = "<!ENTITY a \"" + std::string(1020, 'x') + "\">\n";
    const std::string b = "<!ENTITY b \"" + times("&a;", 300) + "\">\n";
    // A zero byte before each ASCII byte makes big-endian UTF-16. The case below puts the FE FF
    // byte-order mark in front, so the budget is checked on a document that is not in a
    // single-byte encoding.
    std::string utf16;
    for (char c : nestedEntityXml("timeline", 1020, 300, 165))
        utf16 += std::string(1, '\0') + c;
    // In the character-reference case b is written with "&#38;a;", which becomes "&a;" when the
    // declaration is read, so the same 306,000-character b results. The parameter-entity case
    // declares a as 500 characters and b as 150 references to a. Its 20 references to b stand for
    // 1,500,000 characters in 3020 expansions, so only the character limit is passed. 5001
    // references to a one-character entity pass only the expansion limit.
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"billion laughs", BILLION_LAUGHS},
        {"nested entities in text", nestedEntityXml("timeline", 1020, 300, 165)},
        {"nested entities in an attribute", subset(a + b, "<action name=\"" + times("&b;", 165) + "\"/>")},
        {"nested entities in an attribute default",
         subset(a + b + "<!ATTLIST timeline name CDATA \"" + times("&b;", 165) + "\">\n", "")},
        {"references spelled as character references",
         subset(a + "<!ENTITY b \"" + times("&#38;a;", 300) + "\">\n", times("&b;", 165))},
        {"entities declared by a parameter entity",
         subset("<!ENTITY % p \"<!ENTITY a '" + std::string(500, 'x') + "'>\">\n<!ENTITY % q \"<!ENTITY b '" +
                    times("&#38;a;", 150) + "'>\">\n%p;%q;\n",
                times("&b;", 20))},
        {"many expansions of a short entity", subset("<!ENTITY a \"x\">\n", times("&a;", 5001))},
        {"nesting deeper than anything real", [&] {
             // A chain of 300 entities, each naming the one before. e300 stands for one character
             // in 301 expansions, within both counts, yet the same refusal is expected, so depth
             // alone ends the parse.
             std::string chain = "<!ENTITY e0 \"x\">\n";
             for (int i = 1; i <= 300; ++i)
                 chain += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";\">\n";
             return subset(chain, "&e300;");
         }()},
        {"nested entities in UTF-16", "\xFE\xFF" + utf16},
    };
    for (const Case& c : cases) {
        writeFile("t.xml", c.content);
        LogCapture log;
        XMLFileParser parser;
        // threadCpuSeconds counts only this thread's CPU time, so load from other processes does
        // not decide the check.
        const double start = threadCpuSeconds();
        // exceptionMessage runs the parse and gives the text of the exception it throws.
        const std::string refusal = exceptionMessage([&] { parser.parse(path("t.xml")); });
        const double seconds = threadCpuSeconds() - start;
        EXPECT_EQ(refusal, "KelvoEngineException::::XMLParserException::parse() - File \"" + path("t.xml") +
                               "\": the entity expansion budget was exceeded: the entities of a file may stand for "
                               "1048576 characters in 5000 expansions at most.")
            << c.what;
        // Refused before Xerces read the document: nothing of it was reported or built.
        EXPECT_EQ(log.errors(), 0) << c.what << ": " << log.text();
        // No document is kept after a refusal.
        EXPECT_EQ(parser.getDocument(), nullptr) << c.what;
        // A fifth of readerSecondsLimit: counting must cost far less than expanding would.
        EXPECT_LT(seconds, readerSecondsLimit() / 5) << c.what;
    }
}

// Both counts stay within the budget, and every kind of reference appears once, to show that the
// counting leaves what is expanded unchanged.
TEST_F(XMLFileParserTest, EntitiesWithinTheBudgetExpandAsWritten)
{
    // Only the first 500 characters are used for a, so b, two references to a, stands for 1000
    // characters, within the 1024 one entity may.
    const std::string thousand(1000, 'x');
    std::string body;
    for (int i = 0; i < 1000; ++i)
        body += "&b;";
    // 1000 references to b, each of two references: a million characters in 3000 expansions.
    writeFile("t.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE timeline [\n<!ENTITY a \"" + thousand.substr(0, 500) +
                           "\">\n<!ENTITY b \"&a;&a;\">\n<!ENTITY who \"s&#99;ene\">\n<!ELEMENT timeline (#PCDATA)>\n]>\n"
                           "<timeline>" + body +
                           "<!-- &b;&b; --><![CDATA[&b;]]>&lt;&who;&#38;</timeline>\n");
    LogCapture log;
    XMLFileParser parser;
    parser.parse(path("t.xml"));
    EXPECT_FALSE(parser.hasErrors()) << log.text();
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += thousand;
    // The comment adds no text and the CDATA section keeps "&b;" literally. &lt; gives '<'. The
    // character reference in who's value "s&#99;ene" was turned into 'c' at declaration, so &who;
    // gives "scene". &#38; gives '&'. Together they make "&b;<scene&" after the million x's.
    EXPECT_EQ(documentText(parser), expected + "&b;<scene&");
}

// Each declaration is read and costed once, so the time of a refusal grows with the file, not
// with the text its entities stand for: entity i names entity (i - 1) / 2 twice, so the last one
// stands for about 2 × width × 900 characters.
TEST_F(XMLFileParserTest, TheCostOfCountingEntitiesGrowsLinearlyWithTheirDeclarations)
{
    // Writes width declarations, then parses the file five times and returns the CPU seconds
    // spent; every round must end in the budget refusal.
    const auto refusalSeconds = [&](int width) {
        // a0 is 1000 characters. a1 and a2 name it twice plus 900 y's, so each stands for 2900
        // characters. a3 and a4 name a1, so each stands for 2 × 2900 + 900 = 6700. Each added
        // declaration adds only about 900 bytes to the file.
        std::string declarations = "<!ENTITY a0 \"" + std::string(1000, 'x') + "\">\n";
        for (int i = 1; i < width; ++i)
            declarations += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string((i - 1) / 2) + ";&a" +
                            std::to_string((i - 1) / 2) + ";" + std::string(900, 'y') + "\">\n";
        writeFile("t.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE timeline [\n" + declarations +
                               "]>\n<timeline>&a" + std::to_string(width - 1) + ";</timeline>\n");
        const double start = threadCpuSeconds();
        // Five rounds make each measurement long enough that timer noise does not dominate it.
        for (int round = 0; round < 5; ++round) {
            XMLFileParser parser;
            const std::string refusal = exceptionMessage([&] { parser.parse(path("t.xml")); });
            EXPECT_NE(refusal.find("expansion budget"), std::string::npos) << refusal.substr(0, 300);
        }
        return threadCpuSeconds() - start;
    };
    const double small = refusalSeconds(2000);
    const double large = refusalSeconds(8000);
    // Four times the declarations may cost at most FOUR_TIMES_INPUT_GROWTH_LIMIT times as much,
    // with 0.05 s of slack for a small run whose time is near zero.
    EXPECT_LT(large, FOUR_TIMES_INPUT_GROWTH_LIMIT * small + 0.05) << small << " s for 2000 declarations, " << large << " s for 8000";
}

// The parser is given the file's bytes, read through the resource loader's checked open: what is
// not a regular file is refused at once, never opened by Xerces (a pipe would wait for a writer).
TEST_F(XMLFileParserTest, OnlyRegularFilesAreReadAndTheirFaultsNameThePath)
{
    // Each unreadable file comes with the reason the parser is expected to give. The guard ends
    // the test binary, naming the path, if a parse is still running after 5 seconds.
    for (const UnreadableFile& u : makeUnreadableFiles("")) {
        LogCapture log;
        XMLFileParser parser;
        Watchdog guard("parsing " + u.path, 5.0);
        EXPECT_EQ(exceptionMessage([&] { parser.parse(u.path); }),
                  "KelvoEngineException::::XMLParserException::parse() - " + u.reason);
        // A refused path leaves no document.
        EXPECT_EQ(parser.getDocument(), nullptr) << u.path;
    }
}

// The limit holds for each entity and is checked where the entity is declared: a 1025-character
// entity is refused even when it is never referenced, and a parameter entity is held to it too.
TEST_F(XMLFileParserTest, AnEntityStandingForMoreThan1024CharactersEndsTheParseNamingFileAndEntity)
{
    const auto declaring = [](const std::string& declaration, const std::string& use) {
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE timeline [\n" + declaration + "\n<!ELEMENT timeline (#PCDATA)>\n]>\n<timeline>" + use +
               "</timeline>\n";
    };
    // 1024 characters are allowed and 1025 are not, so these two strings straddle the boundary.
    const std::string limit(1024, 'x');
    const std::string beyond(1025, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string refusal;  // "" when it parses
    } cases[] = {
        {"1024 characters", declaring("<!ENTITY e \"" + limit + "\">", "&e;&e;"), ""},
        {"1025 characters", declaring("<!ENTITY e \"" + beyond + "\">", "&e;"),
         "the entity \"e\" stands for 1025 characters, more than the 1024 an entity may."},
        {"declared and never used", declaring("<!ENTITY big \"" + beyond + "\">", ""),
         "the entity \"big\" stands for 1025 characters"},
        {"a parameter entity", declaring("<!ENTITY % p \"" + beyond + "\">", ""),
         "the entity \"p\" stands for 1025 characters"},
        {"40,000 characters used 45,000 times", entityXml("timeline", 40000, 45000),
         "the entity \"e\" stands for 40000 characters"},
    };
    for (const Case& c : cases) {
        writeFile("t.xml", c.text);
        LogCapture log;
        XMLFileParser parser;
        std::string refusal;
        // Only XMLParserException is caught; any other exception escapes and fails the test.
        try {
            parser.parse(path("t.xml"));
        } catch (const XMLParserException& e) {
            refusal = e.getMessage();
        }
        // Only the 1024-character case parses, and its body "&e;&e;" makes the text two copies of
        // the limit string, 2048 characters.
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "") << c.name;
            EXPECT_FALSE(parser.hasErrors()) << c.name << log.text();
            EXPECT_EQ(documentText(parser), limit + limit) << c.name;
        } else {
            // Each expected refusal is only the start of the message that follows the path, so
            // find is used rather than equality.
            EXPECT_NE(refusal.find("parse() - File \"" + path("t.xml") + "\": " + c.refusal), std::string::npos)
                << c.name << ": " << refusal;
            EXPECT_EQ(documentText(parser), "") << c.name;
        }
    }
}

// A document with an internal DTD is still validated against it: a missing required attribute is
// an error, while an entity declared there expands inside an attribute value.
TEST_F(XMLFileParserTest, AnInternalGrammarStillValidates)
{
    const std::string grammar = "<!DOCTYPE timeline [ <!ELEMENT timeline (action*)> <!ELEMENT action EMPTY>"
                                " <!ATTLIST action name CDATA #REQUIRED> <!ENTITY n \"scene\"> ]>\n";
    writeFile("valid.xml", grammar + "<timeline><action name=\"&n;.x\"/></timeline>\n");
    writeFile("invalid.xml", grammar + "<timeline><action/></timeline>\n");
    {
        LogCapture log;
        XMLFileParser parser;
        parser.parse(path("valid.xml"));
        EXPECT_FALSE(parser.hasErrors()) << log.text();
        xercesc::DOMElement* action =
            static_cast<xercesc::DOMElement*>(parser.getDocument()->getDocumentElement()->getFirstChild());
        // The attribute value "&n;.x" expands to "scene.x".
        EXPECT_STREQ(TranscodedString(action->getAttribute(u"name")).c_str(), "scene.x");
    }
    {
        LogCapture log;
        XMLFileParser parser;
        parser.parse(path("invalid.xml"));
        EXPECT_TRUE(parser.hasErrors());
        EXPECT_TRUE(log.contains("[error] domtreeerrorreporter::error() - Error at file \"" + path("invalid.xml") +
                                 "\", line 2, column"))
            << log.text();
        EXPECT_EQ(log.errors(), 1);
    }
}

TEST_F(XMLFileParserTest, ParserWarningsLeaveTheFileGood)
{
    // Declaring an attribute twice is only a warning.
    writeFile("t.xml", "<!DOCTYPE a [ <!ELEMENT a EMPTY> <!ATTLIST a x CDATA #IMPLIED>"
                       " <!ATTLIST a x CDATA #IMPLIED> ]>\n<a/>\n");
    LogCapture log;
    XMLFileParser parser;
    parser.parse(path("t.xml"));
    // The warning sets neither hasErrors nor the reporter's errorSeen, and nothing reaches the
    // log.
    EXPECT_FALSE(parser.hasErrors());
    EXPECT_FALSE(parser.getReporter().errorSeen);
    EXPECT_EQ(log.text(), "");
}

// loadFile resolves the name, ends every failure in one XMLParserException and logs under a name
// taken from the source file it is given.
TEST_F(XMLFileParserTest, ReaderLoadEndsEveryFailureInOneExceptionAndLogsAsTheReader)
{
    const std::string prefix = "KelvoEngineException::::XMLParserException::";
    writeFile("good.xml", "<fontset><character charcode=\"a\" filename=\"a.jpg\"/></fontset>\n");
    writeFile("broken.xml", "<fontset>\n  <character>\n  </charactre>\n</fontset>\n");
    writeFile("entity.xml", "<!DOCTYPE fontset [ <!ENTITY e \"" + std::string(1025, 'x') +
                                "\"> ]>\n<fontset>&e;</fontset>\n");
    // Passing "FontSet.cpp" gives the logger name "fontset" seen in the expected line, and the
    // lead text goes right after "load() - ". A missing file logs nothing, a malformed one logs
    // the reporter's single line, and a refused entity is logged once by the reader itself.
    struct Case {
        const char* file;
        const char* lead;
        std::string message;  // "" when the file loads
        std::string logged;   // a line the reader's own source writes; "" when none
        int errors;           // error lines in all
    } cases[] = {
        {"good.xml", "", "", "", 0},
        // A relative name is told with the working folder it was looked up from.
        {"missing.xml", "",
         prefix + "load() - An error occured during parsing. File \"missing.xml\": file not found. It was looked up "
                  "from the working folder \"" + temp->path() + "\".",
         "", 0},
        {"", "",
         prefix + "load() - An error occured during parsing. File \"\": file not found. It was looked up from the "
                  "working folder \"" + temp->path() + "\".",
         "", 0},
        {"broken.xml", "",
         prefix + "load() - Error occurred while parsing \"broken.xml\". Errors should have been reported by the parser.",
         "", 1},
        {"broken.xml", "Arrggh! ",
         prefix + "load() - Arrggh! Error occurred while parsing \"broken.xml\". Errors should have been reported by "
                  "the parser.",
         "", 1},
        {"entity.xml", "",
         prefix + "parse() - File \"entity.xml\": the entity \"e\" stands for 1025 characters, more than the 1024 an "
                  "entity may.",
         "[error] fontset::load() - " + prefix + "parse() - File \"entity.xml\": the entity \"e\"", 1},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string message;
        std::unique_ptr<XMLFileParser> parser;
        try {
            // loadFile returns an owning pointer to a parser that holds the document, or throws.
            parser = XMLFileParser::loadFile(c.file, "FontSet.cpp", c.lead);
        } catch (const XMLParserException& e) {
            message = e.getMessage();
        }
        EXPECT_EQ(message, c.message) << c.file;
        // A parser is returned exactly when no exception was thrown.
        EXPECT_EQ(parser != nullptr, c.message.empty()) << c.file;
        if (parser) {
            EXPECT_STREQ(TranscodedString(parser->getDocument()->getDocumentElement()->getNodeName()).c_str(),
                         "fontset");
        }
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.contains(c.logged)) << c.file << ": " << log.text();
        }
        EXPECT_EQ(log.errors(), c.errors) << c.file << ": " << log.text();
    }
}

TEST_F(XMLFileParserTest, ResourceLoadResolvesTheNameInTheResourceFolder)
{
    writeFile("data/Scene.xml", "<scene fps=\"25\"/>\n");
    // Resource names below are looked up under data/ relative to the working folder.
    ResourceLoader::setResourcePath("data/");
    std::string resolved = "before";
    std::string message;
    std::unique_ptr<XMLFileParser> parser;
    {
        LogCapture log;
        // Names match ignoring case where the exact one names nothing.
        parser = XMLFileParser::loadResource("scene.xml", resolved, "XMLSceneLoader.cpp");
        // A match found by ignoring case is not logged as an error.
        EXPECT_EQ(log.errors(), 0) << log.text();
    }
    std::string unresolved = "before";
    try {
        XMLFileParser::loadResource("other.xml", unresolved, "XMLSceneLoader.cpp");
    } catch (const XMLParserException& e) {
        message = e.getMessage();
    }
    // Reset before the assertions, since a failing ASSERT returns at once and would leave data/ as
    // the resource path for later tests.
    ResourceLoader::setResourcePath("");
    ASSERT_NE(parser, nullptr);
    // resolved receives the path under the resource folder, in the case the file is actually
    // written in.
    EXPECT_EQ(resolved, "data/Scene.xml");
    EXPECT_FALSE(parser->hasErrors());
    EXPECT_EQ(unresolved, "before");
    EXPECT_EQ(message, "KelvoEngineException::::XMLParserException::load() - An error occured during parsing. File "
                       "\"data/other.xml\": file not found.");
}

TEST_F(XMLFileParserTest, AValueOrTextOfMoreThanAMebibyteIsRefusedBeforeParsing)
{
    const size_t limit = 1 << 20;
    const auto action = [](const std::string& param) {
        return "  <action name=\"a\" type=\"string\" time=\"0\" param=\"" + param + "\"/>\n";
    };
    std::string manyValues;  // 4 MiB in all, in values of 64 KiB
    for (int i = 0; i < 64; ++i)
        manyValues += action(std::string(64 * 1024, 'v'));
    // The stretch without a '<' runs from after the tag's '<' to the next line's '<'.
    const std::string atLimit = action(std::string(limit - 60, 'v'));
    struct Case {
        const char* what;
        std::string body;
        std::string refusal;  // "" when it parses
    } cases[] = {
        {"values of 64 KiB, 4 MiB in all", manyValues, ""},
        {"a value just within the limit", atLimit, ""},
        {"a value of 50 MiB on line 4", "\n" + action(std::string(50 * limit, 'v')),
         "from line 4 on, 52428850 bytes go by without a '<': a value or a text of more than 1048576 bytes is "
         "refused."},
        {"a text of 2 MiB", "<x>" + std::string(2 * limit, 't') + "</x>\n", "bytes go by without a '<'"},
    };
    for (const Case& c : cases) {
        writeFile("t.xml", "<?xml version=\"1.0\"?>\n<timeline>\n" + c.body + "</timeline>\n");
        LogCapture log;
        XMLFileParser parser;
        std::string refusal;
        // Only the parse is timed, not the writing of the file.
        const double start = threadCpuSeconds();
        try {
            parser.parse(path("t.xml"));
        } catch (const XMLParserException& e) {
            refusal = e.getMessage();
        }
        const double seconds = threadCpuSeconds() - start;
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "") << c.what;
            // ASSERT, so a missing document ends the test before the later cases run.
            ASSERT_NE(parser.getDocument(), nullptr) << c.what;
        } else {
            EXPECT_NE(refusal.find("parse() - File \"" + path("t.xml") + "\": "), std::string::npos) << c.what;
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
            EXPECT_EQ(parser.getDocument(), nullptr) << c.what;
            // Reading the 50 MiB is most of it.
            EXPECT_LT(seconds, readerSecondsLimit()) << c.what;
        }
    }
}
