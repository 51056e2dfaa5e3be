/*
 * Reads an XML scene file, with a "scene" root, an "fps" attribute and camera, light and object
 * children that hold channels of keys, and builds cameras, lights and keyframed actors in the
 * Environment. Loading runs in phases over the member nodes: loadSceneNodes reads every element
 * into a SceneNode, checkNames drops lights and objects whose names are taken, loadObjects loads
 * each object's file, and the create steps then build what is left. Each node's work runs inside
 * guarded, which logs a failure and drops only that node. Faults of the file as a whole, such as a
 * wrong root or a bad fps, throw out of load instead. load sets framesPerSecond and
 * createKeyframer reads it; loadResource fills path, which the messages then quote.
 */
#include "XMLSceneLoader.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLException.hpp>

#include "Actor.h"
#include "DOMTreeErrorReporter.h"
#include "Environment.h"
#include "HpbCamera.h"
#include "KeyframedActor.h"
#include "Keyframer.h"
#include "Light.h"
#include "Log.h"
#include "StringUtil.h"
#include "TranscodedString.h"
#include "XMLFileParser.h"
#include "XMLTimeline.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
// Holds only from construction until load reads the scene's fps attribute; load then replaces it
// or throws.
const float DEFAULT_FRAMES_PER_SECOND = 24.0f;

// Object names of this suffix hold a LightWave layer's data, which the object itself brings.
const char* const LAYER_SUFFIX = ":Layer1";

// The channel names of the file and the words of their log lines, in the order of
// XMLSceneLoader::Channel.
struct ChannelName {
    // Matched exactly, case and all, against a channel element's name attribute in
    // loadKeyframerNode.
    const char* name;
    // Used only in the debug line that counts a channel's keys.
    const char* logText;
};
// Indexed by Channel value, so entries must stay in the enum's order; the static_assert in
// loadKeyframerNode checks only that the counts agree, not the order.
const ChannelName CHANNEL_NAMES[] = {
    {"Position.X", "X Coordinate Position"}, {"Position.Y", "Y Coordinate Position"},
    {"Position.Z", "Z Coordinate Position"}, {"Rotation.H", "H Coordinate Rotation"},
    {"Rotation.P", "P Coordinate Rotation"}, {"Rotation.B", "B Coordinate Rotation"},
    {"Scale.X", "X Coordinate Scale"},       {"Scale.Y", "Y Coordinate Scale"},
    {"Scale.Z", "Z Coordinate Scale"},
};

// The transcoded text is copied into the returned std::string, so the result outlives the
// temporary TranscodedString.
std::string nodeName(const xercesc::DOMNode* node)
{
    return TranscodedString(node->getNodeName()).c_str();
}

// Every child walk below uses this to pass over text, comment and other non-element nodes.
bool isElement(const xercesc::DOMNode* node)
{
    return node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE;
}

// True only for an element with a non-empty attribute map. It lets the key, translation and
// rotation readers give one plain message for an empty element before they ask for each attribute.
bool hasAttributes(const xercesc::DOMNode* element)
{
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    return attributes && attributes->getLength() > 0;
}

// Only these four characters are trimmed; other whitespace, such as a form feed, stays in the text
// and makes the parse fail.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The whole text as a finite float, whatever the process locale: blanks around it and one leading
// '+' are allowed, anything else beside the number is not; "inf", "nan", hexadecimal and values
// beyond the float range are refused.
bool parseNumber(const std::string& text, float& result)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    // from_chars takes a leading '-' but no '+', so one '+' is stepped over here. It is kept when
    // it stands alone or comes before '-', so "+" and "+-1" fail. Example: " +2.5 " is trimmed to
    // "+2.5" and then read from "2.5".
    if (end - begin >= 2 && begin[0] == '+' && begin[1] != '-')
        ++begin;
    double value = 0.0;
    // Read as a double so that a value just past FLT_MAX reaches the range check below instead of
    // overflowing the cast. The general format takes fixed and scientific text but not
    // hexadecimal.
    const std::from_chars_result parsed = std::from_chars(begin, end, value, std::chars_format::general);
    // begin == end refuses empty or all-blank text, and ptr != end refuses trailing text, as in
    // "2.5px". Text beyond the double range, such as "1e400", fails through ec.
    if (parsed.ec != std::errc() || parsed.ptr != end || begin == end)
        return false;
    // from_chars accepts "inf" and "nan", so isfinite refuses them here. Example: "3.5e38" is a
    // finite double above FLT_MAX and is refused. Values too small for a float are not refused;
    // the cast turns them into 0 or a denormal.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return false;
    result = static_cast<float>(value);
    return true;
}

// Runs step, the guard of one scene node: a failure is logged at level 0 under the operation that
// reads or builds the node, its cause told with the node it broke (what), and false returned so
// that the load goes on with the next node.
template <typename Step> bool guarded(const std::string& operation, const std::string& what, Step step)
{
    std::string logged;
    // The inner try rewraps any Exception from step as an XMLParserException that names the node,
    // and one of the outer handlers then logs it. Xerces exceptions skip the inner try and go
    // straight to their own handlers.
    try {
        try {
            step();
        } catch (const Exception& e) {
            // Example: operation "loadLightNode" with what Light "sun" of "a.xml" gives
            // loadLightNode() - Light "sun" of "a.xml" cannot be loaded., followed by the cause.
            throw XMLParserException(operation + "() - " + what + " cannot be loaded. " + e.getMessage());
        }
        // Reached only when step returned without throwing.
        return true;
    } catch (const xercesc::XMLException& e) {
        logged = operation + "() - An error occured during XML parsing. Message: " +
                 TranscodedString(e.getMessage()).c_str();
    } catch (const xercesc::DOMException& e) {
        logged = operation + "() - A DOM error occured during parsing. DOMException code: " +
                 toString(static_cast<int>(e.code)) + ". Message: " + TranscodedString(e.getMessage()).c_str();
    } catch (const Exception& e) {
        logged = operation + "() - An Exception occurred while loading." + e.getMessage();
    } catch (...) {
        logged = operation + "() - An unknown error occured during parsing.";
    }
    // Every failure ends here and the caller gets false; nothing is rethrown, so callers decide
    // only whether to keep the node.
    KELVO_LOG(LogLevel::error) << logged << logEnd;
    return false;
}
}

// True when any position or rotation channel has keys; scale keys alone never call for a
// keyframer. The loop takes every enum value from POSITION_X to ROTATION_B, so it depends on the
// enum's order.
bool XMLSceneLoader::Channels::needsKeyframer() const
{
    for (int c = POSITION_X; c <= ROTATION_B; ++c)
        if (!keys[c].empty())
            return true;
    return false;
}

// The environment pointer is stored as given and used by every later step without a null check.
XMLSceneLoader::XMLSceneLoader(Environment* environment)
    : environment(environment), framesPerSecond(DEFAULT_FRAMES_PER_SECOND)
{
}

XMLSceneLoader::~XMLSceneLoader() = default;

void XMLSceneLoader::load(const std::string& file)
{
    // A file the reporter found faults in is told with the scene loader's own opening words.
    const std::unique_ptr<XMLFileParser> parser = XMLFileParser::loadResource(file, path, LOG_SOURCE, "Arrggh! ");

    // getChildElement looks only at the document's direct children, so the root is found only if
    // it is an element named "scene".
    xercesc::DOMNode* scene = getChildElement("scene", parser->getDocument());
    if (!scene)
        throw XMLParserException("load() - Error! The root element of " + quoted(path) + " is not \"scene\".");
    // getFloatAttribute throws when fps is missing or not a number, which ends the whole load; the
    // check below also refuses 0 and negative rates.
    framesPerSecond = getFloatAttribute(scene, "fps");
    // The keyframers turn seconds into frames with it.
    if (!(framesPerSecond > 0.0f))
        throw XMLParserException("load() - Error! The frame rate \"fps\" of " + quoted(path) + " must be above 0.");
    KELVO_LOG(LogLevel::debug) << "load() - Default fps: "
                 << static_cast<double>(framesPerSecond) << logEnd;

    // Every node is read first; a node that fails to read or to check is left out, so nothing of
    // it is built.
    loadSceneNodes(scene);
    // Both of its checks compare against lights and actors already in the environment, so it must
    // run before the create steps add this file's own.
    checkNames();
    // The objects' files next: of all the steps that touch the scene, only they can fail.
    loadObjects();
    // nodes now holds only the nodes that came through every phase, still in file order. Each
    // create step is guarded as well, so one that fails does not stop the rest.
    for (const SceneNode& node : nodes) {
        switch (node.kind) {
        case CAMERA:
            createCamera(node);
            break;
        case LIGHT:
            createLight(node);
            break;
        case OBJECT:
            createObject(node);
            break;
        }
    }
}

void XMLSceneLoader::loadSceneNodes(xercesc::DOMNode* scene)
{
    // Only direct children of the scene element are read, in file order.
    for (xercesc::DOMNode* child = scene->getFirstChild(); child; child = child->getNextSibling()) {
        if (!isElement(child))
            continue;
        const std::string element = nodeName(child);
        SceneNode node;
        // Required of a camera, light or object: its guard below fails a node without one.
        if (xercesc::DOMNode* name = getAttributeNode("name", child))
            node.name = TranscodedString(name->getNodeValue()).c_str();
        KELVO_LOG(LogLevel::debug) << "loadSceneNodes() - Loading " << clipped(element) << " called "
                     << quoted(node.name) << "." << logEnd;
        // Quoted in each guard message and, through guarded, in the log line of any failure.
        const std::string what = quoted(node.name) + " of " + quoted(path);
        bool keep = true;
        if (element == "camera") {
            node.kind = CAMERA;
            keep = guarded("loadCameraNode", "Camera " + what, [&] {
                // Asked again only so that a missing name throws inside the guard and drops the
                // camera with a logged message. The value itself was already read above.
                getAttribute(child, "name");
                loadCameraNode(child, node);
            });
        } else if (element == "object") {
            node.kind = OBJECT;
            const bool read = guarded("loadObjectNode", "Object " + what, [&] {
                getAttribute(child, "name");
                keep = loadObjectNode(child, node);
            });
            // keep is false when loadObjectNode skipped a layer node without an error, and read is
            // false when the lambda threw. A throw before keep was assigned leaves keep true,
            // hence the &&.
            keep = keep && read;
        } else if (element == "light") {
            node.kind = LIGHT;
            keep = guarded("loadLightNode", "Light " + what, [&] {
                getAttribute(child, "name");
                loadLightNode(child, node);
            });
        } else {
            // Unknown elements get a warning and go into no phase.
            KELVO_LOG(LogLevel::warning) << "loadSceneNodes() - What!? The scene node " << quoted(element)
                         << " is unknown (unsupported)!" << logEnd;
            continue;
        }
        if (keep)
            nodes.push_back(std::move(node));
    }
}

void XMLSceneLoader::loadCameraNode(xercesc::DOMNode* element, SceneNode& node)
{
    node.channels = loadKeyframerNode(element);
    // Only the first "target" child is read. A fault in either set of channels throws and drops
    // the whole camera.
    if (xercesc::DOMNode* target = getChildElement("target", element)) {
        node.hasTarget = true;
        node.target = loadKeyframerNode(target);
    }
}

void XMLSceneLoader::loadLightNode(xercesc::DOMNode* element, SceneNode& node)
{
    node.channels = loadKeyframerNode(element);
}

bool XMLSceneLoader::loadObjectNode(xercesc::DOMNode* element, SceneNode& node)
{
    // filename is required and read before the layer check, so a layer node without one fails its
    // guard and logs an error instead of being skipped quietly.
    node.filename = getAttribute(element, "filename");
    // find matches the suffix anywhere in the name, not only at its end.
    if (node.name.find(LAYER_SUFFIX) != std::string::npos) {
        KELVO_LOG(LogLevel::debug) << "loadObjectNode() - Skipping layer data for " << quoted(node.name)
                     << "." << logEnd;
        return false;
    }
    KELVO_LOG(LogLevel::debug) << "loadObjectNode() - Loading object " << quoted(node.name)
                 << " from " << quoted(node.filename) << "." << logEnd;
    node.channels = loadKeyframerNode(element);
    loadBones(element, node);
    return true;
}

// Reads each direct "bone" child of the object, in file order, into node.bones. A fault in any one
// bone throws and so drops the whole object.
void XMLSceneLoader::loadBones(xercesc::DOMNode* object, SceneNode& node)
{
    for (xercesc::DOMNode* child = object->getFirstChild(); child; child = child->getNextSibling()) {
        if (!isElement(child) || nodeName(child) != "bone")
            continue;
        BoneNode bone;
        // Optional here: a bone without a name gets an empty name, which is then passed on to
        // setBoneKeyframer.
        if (xercesc::DOMNode* name = getAttributeNode("name", child))
            bone.name = TranscodedString(name->getNodeValue()).c_str();
        KELVO_LOG(LogLevel::debug) << "loadBones() - Loading bone " << quoted(bone.name) << ". "
                     << logEnd;
        try {
            // restposition and restrotation are required, each as the bone itself or a direct
            // child of it. The bone's own channels come after them.
            bone.rest = loadTranslation(child, "restposition");
            bone.restRotation = loadHpbRotation(child, "restrotation");
            bone.channels = loadKeyframerNode(child);
        } catch (const Exception& e) {
            throw XMLParserException("loadBones() - Bone " + quoted(bone.name) + " is broken. " + e.getMessage());
        }
        // Runs only after this bone has read cleanly, so a broken bone reports no nested ones.
        warnAboutNestedBones(child, node.name, bone.name);
        node.bones.push_back(std::move(bone));
    }
}

void XMLSceneLoader::warnAboutNestedBones(xercesc::DOMNode* bone, const std::string& object, const std::string& outer)
{
    // Only an object's own "bone" children are read; one inside another would lose its keys
    // without a word. Each is told, however deep, in the order of the file, with the bone it sits
    // in: walked with a list of its own, since a file can nest them deeper than the stack goes.
    struct Nested {
        xercesc::DOMNode* element;
        std::string outer;
    };
    std::vector<Nested> pending;
    // Children are pushed from last to first so that popping from the back visits them first to
    // last, which gives depth-first file order.
    const auto pushChildren = [&pending](xercesc::DOMNode* parent, const std::string& name) {
        for (xercesc::DOMNode* child = parent->getLastChild(); child; child = child->getPreviousSibling())
            if (isElement(child) && nodeName(child) == "bone")
                pending.push_back({child, name});
    };
    pushChildren(bone, outer);
    while (!pending.empty()) {
        // Moved out before pop_back, since pushChildren below may grow pending and reallocate it.
        const Nested nested = std::move(pending.back());
        pending.pop_back();
        std::string name;
        if (xercesc::DOMNode* attribute = getAttributeNode("name", nested.element))
            name = TranscodedString(attribute->getNodeValue()).c_str();
        KELVO_LOG(LogLevel::warning) << "loadBones() - The bone " << quoted(name) << " of object " << quoted(object)
                                     << " in " << quoted(path) << " is inside the bone " << quoted(nested.outer)
                                     << ": nested bones are not read, so its keys are ignored. Write every bone "
                                        "directly inside its object; the skeleton comes from the object's file."
                                     << logEnd;
        // The nested bones of this one are reported with its name as their outer bone; a nameless
        // bone passes an empty name.
        pushChildren(nested.element, name);
    }
}

XMLSceneLoader::Channels XMLSceneLoader::loadKeyframerNode(xercesc::DOMNode* element)
{
    // This checks the count only; the order of CHANNEL_NAMES must still follow Channel by hand.
    static_assert(sizeof(CHANNEL_NAMES) / sizeof(CHANNEL_NAMES[0]) == CHANNEL_COUNT, "one name per channel");
    Channels channels;
    // What the node's keyframer will not get, told in one warning.
    std::vector<std::string> dropped;
    for (xercesc::DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (!isElement(child))
            continue;
        const std::string kind = nodeName(child);
        std::string name;
        // A channel without a name matches none of the nine, so its keys are still checked and
        // then dropped with a warning.
        if (xercesc::DOMNode* attribute = getAttributeNode("name", child))
            name = TranscodedString(attribute->getNodeValue()).c_str();
        KELVO_LOG(LogLevel::debug) << "loadKeyframerNode() - Loading " << clipped(kind) << " " << quoted(name)
                     << ". " << logEnd;
        // Any other child, such as "target" or "bone", is passed over here at debug level only;
        // the readers that need those children read them separately.
        if (kind != "channel") {
            KELVO_LOG(LogLevel::debug) << "loadKeyframerNode() - Skipping unsupported node "
                         << quoted(kind) << "." << logEnd;
            continue;
        }
        // The keys of a channel of another name are checked as well, then dropped.
        std::vector<TCBKey<float>> keys = loadTCBFloatKeys(child, name);
        bool known = false;
        // Example: a channel named "Rotation.P" stops at index 4 and fills channels.keys[4]. A
        // name differing only in case matches nothing.
        for (int c = 0; c < CHANNEL_COUNT; ++c) {
            if (name != CHANNEL_NAMES[c].name)
                continue;
            KELVO_LOG(LogLevel::debug) << "loadKeyframerNode() - Keys for "
                         << CHANNEL_NAMES[c].logText << ": " << toString(static_cast<int>(keys.size()))
                         << logEnd;
            // A later channel of the same name replaces the earlier one's keys.
            channels.keys[c] = std::move(keys);
            known = true;
            break;
        }
        if (!known)
            dropped.push_back("the channel " + quoted(name) + " is not one of \"Position.X\", \"Position.Y\", "
                              "\"Position.Z\", \"Rotation.H\", \"Rotation.P\", \"Rotation.B\", \"Scale.X\", "
                              "\"Scale.Y\" and \"Scale.Z\"");
    }

    // The channels of a group are combined key by key, so their counts must agree. Nothing is
    // built from a node without position or rotation keys, so its scale channels go unchecked.
    if (channels.needsKeyframer())
        checkKeyCounts(channels);
    // Appends its own notes to the list of unknown channels, so every kind of dropped key goes
    // into one warning.
    noteDroppedKeys(channels, dropped);
    if (!dropped.empty()) {
        std::string list;
        // Joined with "; ", for example: the channel "Pos.X" is not one of ...; the position keys,
        // as "Position.X" has none.
        for (size_t i = 0; i < dropped.size(); ++i)
            list += (i == 0 ? "" : "; ") + dropped[i];
        std::string name;
        // The element's own name attribute, which for a bone is the bone's name; it is empty when
        // the element has none.
        if (xercesc::DOMNode* attribute = getAttributeNode("name", element))
            name = TranscodedString(attribute->getNodeValue()).c_str();
        KELVO_LOG(LogLevel::warning) << "loadKeyframerNode() - Keys of the " << nodeName(element) << " "
                                     << quoted(name) << " in " << quoted(path) << " are dropped: " << list << "."
                                     << logEnd;
    }
    return channels;
}

void XMLSceneLoader::checkKeyCounts(const Channels& channels)
{
    // Each group is checked only when its lead channel has keys. Example: Position.X with 3 keys
    // and Position.Y with 2 throws, but Position.X empty with Position.Y at 2 passes, and
    // noteDroppedKeys reports it. Rotation is checked only when all three angles have keys,
    // matching createKeyframer, which builds rotation only then.
    const std::vector<TCBKey<float>>* k = channels.keys;
    if (!k[POSITION_X].empty() &&
        (k[POSITION_Y].size() != k[POSITION_X].size() || k[POSITION_Z].size() != k[POSITION_X].size()))
        throw XMLParserException("loadKeyframerNode() - Panic! Key counts for X, Y and Z position keys do not match! "
                                 "Unable to create key vectors.");
    if (!k[ROTATION_H].empty() && !k[ROTATION_P].empty() && !k[ROTATION_B].empty() &&
        (k[ROTATION_P].size() != k[ROTATION_H].size() || k[ROTATION_B].size() != k[ROTATION_H].size()))
        throw XMLParserException("loadKeyframerNode() - Panic! Key counts for H, P and B rotation keys do not match! "
                                 "Unable to create key quaternions");
    if (!k[SCALE_X].empty() && (k[SCALE_Y].size() != k[SCALE_X].size() || k[SCALE_Z].size() != k[SCALE_X].size()))
        throw XMLParserException("loadKeyframerNode() - Panic! Key counts for X, Y and Z scale keys do not match! "
                                 "Unable to create key quaternions");
}

void XMLSceneLoader::noteDroppedKeys(const Channels& channels, std::vector<std::string>& dropped)
{
    const std::vector<TCBKey<float>>* k = channels.keys;
    // The names of the channels of a group from first to last that have no keys, as "A" and "B".
    const auto empty = [k](int first, int last) {
        std::string names;
        for (int c = first; c <= last; ++c)
            if (k[c].empty())
                names += (names.empty() ? "" : " and ") + quoted(CHANNEL_NAMES[c].name);
        return names;
    };
    // True when any channel from first to last has keys.
    const auto anyKeys = [k](int first, int last) {
        for (int c = first; c <= last; ++c)
            if (!k[c].empty())
                return true;
        return false;
    };
    // Position and scale are keyed by their X channel.
    if (k[POSITION_X].empty() && anyKeys(POSITION_Y, POSITION_Z))
        dropped.push_back("the position keys, as \"Position.X\" has none");
    // Rotation needs all three angles.
    const std::string noAngle = empty(ROTATION_H, ROTATION_B);
    // Example: with H and P keyed and B empty, noAngle is "Rotation.B" (quoted), giving the
    // rotation keys, as "Rotation.B" has none. With only H keyed, both P and B are named and the
    // verb becomes "have".
    if (anyKeys(ROTATION_H, ROTATION_B) && !noAngle.empty())
        dropped.push_back("the rotation keys, as " + noAngle + (noAngle.find(" and ") == std::string::npos ? " has" : " have") +
                          " none");
    // The else matters: when Scale.X is empty the first note alone is given, even if no position
    // or rotation keys exist either.
    if (k[SCALE_X].empty() && anyKeys(SCALE_Y, SCALE_Z))
        dropped.push_back("the scale keys, as \"Scale.X\" has none");
    else if (!channels.needsKeyframer() && anyKeys(SCALE_X, SCALE_Z))
        dropped.push_back("the scale keys, as no position or rotation channel has keys");
}

std::vector<TCBKey<float>> XMLSceneLoader::loadTCBFloatKeys(xercesc::DOMNode* channel, const std::string& channelName)
{
    std::vector<TCBKey<float>> keys;
    // Counts every element child from 1, whatever its name, since each one is read as a key; the
    // number in the error matches that count.
    int number = 0;
    for (xercesc::DOMNode* child = channel->getFirstChild(); child; child = child->getNextSibling()) {
        if (!isElement(child))
            continue;
        ++number;
        try {
            keys.push_back(loadTCBFloatKey(child));
        } catch (const Exception& e) {
            throw XMLParserException("loadTCBFloatKeys() - Key " + toString(number) + " of channel " + quoted(channelName) +
                                     " is broken. " + e.getMessage());
        }
    }
    return keys;
}

TCBKey<float> XMLSceneLoader::loadTCBFloatKey(xercesc::DOMNode* key)
{
    if (!hasAttributes(key))
        throw XMLParserException("loadTCBFloatKey() - An empty \"key\" node found! Please add frame, value, curve and "
                                 "t,c,b parameters.");
    // frame and value are required for every curve; tension, continuity and bias are read only for
    // "tcb" and stay 0 otherwise.
    const float frame = getFloatAttribute(key, "frame");
    const float value = getFloatAttribute(key, "value");
    // curve is required, but any word other than "tcb", a typo included, is accepted with zero
    // spline values and noted only at debug level.
    const std::string curve = getAttribute(key, "curve");
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    if (curve == "tcb") {
        tension = getFloatAttribute(key, "tension");
        continuity = getFloatAttribute(key, "continuity");
        bias = getFloatAttribute(key, "bias");
        KELVO_LOG(LogLevel::debug) << "loadTCBFloatKey() - frame " << static_cast<double>(frame)
                     << ": " << static_cast<double>(value) << " (t=" << static_cast<double>(tension)
                     << ", c=" << static_cast<double>(continuity) << ", b=" << static_cast<double>(bias) << ")"
                     << logEnd;
    } else {
        KELVO_LOG(LogLevel::debug) << "loadTCBFloatKey() - frame " << static_cast<double>(frame)
                     << ": " << static_cast<double>(value) << " (WARN! " << quoted(curve) << " curve)" << logEnd;
    }
    // Throws InvalidParameterValueException for spline values outside [0, 1].
    return TCBKey<float>(frame, value, tension, continuity, bias);
}

Vector XMLSceneLoader::loadTranslation(xercesc::DOMNode* element, const std::string& name)
{
    // Takes the element itself when it carries the name, else its first direct child of that name;
    // an element of another name below that is not searched.
    xercesc::DOMNode* node = nodeName(element) == name ? element : getChildElement(name, element);
    if (!node)
        throw XMLParserException("loadTranslation() - Translation node " + quoted(name) +
                                 " not found under the given XML DOM node.");
    if (!hasAttributes(node))
        throw XMLParserException("loadTranslation() - Translation node " + quoted(name) +
                                 " is empty! Please add x, y and z parameters.");
    // LightWave's z axis points the other way.
    const Vector translation(getFloatAttribute(node, "x"), getFloatAttribute(node, "y"), -getFloatAttribute(node, "z"));
    // The logged z is after negation: z="2" in the file shows as z=-2.
    KELVO_LOG(LogLevel::debug) << "loadTranslation() - Node " << quoted(name)
                 << ": x=" << static_cast<double>(translation.x) << ", y=" << static_cast<double>(translation.y)
                 << ", z=" << static_cast<double>(translation.z) << logEnd;
    return translation;
}

Vector XMLSceneLoader::loadHpbRotation(xercesc::DOMNode* element, const std::string& name)
{
    xercesc::DOMNode* node = nodeName(element) == name ? element : getChildElement(name, element);
    if (!node)
        throw XMLParserException("loadHpbRotation() - Rotation node " + quoted(name) +
                                 " not found under the given XML DOM node.");
    if (!hasAttributes(node))
        throw XMLParserException("loadHpbRotation() - Rotation node " + quoted(name) +
                                 " is empty! Please add h, p and b parameters.");
    // Radians; the bank turns the other way with the z axis.
    const Vector rotation(getFloatAttribute(node, "h"), getFloatAttribute(node, "p"), -getFloatAttribute(node, "b"));
    // The vector's x, y and z hold h, p and b, and the logged b is already negated.
    KELVO_LOG(LogLevel::debug) << "loadHpbRotation() - Node " << quoted(name)
                 << ": h=" << static_cast<double>(rotation.x) << ", p=" << static_cast<double>(rotation.y)
                 << ", b=" << static_cast<double>(rotation.z) << logEnd;
    return rotation;
}

// A missing attribute throws with the element and file named; a present one is returned as
// written, without trimming.
std::string XMLSceneLoader::getAttribute(xercesc::DOMNode* element, const std::string& name) const
{
    xercesc::DOMNode* attribute = getAttributeNode(name, element);
    if (!attribute)
        throw XMLParserException("getAttribute() - Error! Attribute " + quoted(name) + " of " + quoted(nodeName(element)) +
                                 " is missing in " + quoted(path) + ".");
    return TranscodedString(attribute->getNodeValue()).c_str();
}

// Missing and non-numeric attributes throw with different messages. Example: "1,5" fails, since
// parseNumber ignores the locale and refuses the text after the comma.
float XMLSceneLoader::getFloatAttribute(xercesc::DOMNode* element, const std::string& name) const
{
    const std::string text = getAttribute(element, name);
    float value = 0.0f;
    if (!parseNumber(text, value))
        throw XMLParserException("getFloatAttribute() - Error! Attribute " + quoted(name) + " of " + quoted(nodeName(element)) +
                                 " in " + quoted(path) + " is not a number: " + quoted(text) + ".");
    return value;
}

void XMLSceneLoader::checkNames()
{
    // Names taken in the scene or earlier in the file; cameras of one name replace each other.
    std::set<std::string> lightNames;
    std::set<std::string> actorNames;
    std::vector<SceneNode> kept;
    // Runs before any object file is loaded, so a clash drops its node before its file is loaded
    // for nothing.
    for (SceneNode& node : nodes) {
        const std::string what = quoted(node.name) + " of " + quoted(path);
        bool free = true;
        if (node.kind == LIGHT) {
            // Logged under loadLightNode, as the light's other faults are.
            free = guarded("loadLightNode", "Light " + what, [&] {
                Factory<Light>& lights = environment->getLights();
                // exists catches names already in the environment; the failed insert catches a
                // later light of the same name in this file, so the first one is kept and later
                // ones are dropped.
                if (lights.exists(node.name) || !lightNames.insert(node.name).second)
                    throw ComponentAlreadyExistsException(lights.getFactoryName(),
                                                          "create() - Unable to create new component. Component " +
                                                              quoted(node.name) + " already exists in this factory!.");
            });
        } else if (node.kind == OBJECT) {
            free = guarded("loadObjectNode", "Object " + what, [&] {
                Factory<KeyframedActor>& actors = environment->getKeyframedActors();
                // Example: object "ship" is checked as "Keyframed ship", the name under which
                // createObject stores it.
                const std::string actorName = "Keyframed " + node.name;
                if (actors.exists(actorName) || !actorNames.insert(actorName).second)
                    throw ComponentAlreadyExistsException(actors.getFactoryName(),
                                                          "create() - Unable to create new component. Component " +
                                                              quoted(actorName) + " already exists in this factory!.");
            });
        }
        if (free)
            kept.push_back(std::move(node));
    }
    // The dropped nodes stay behind in kept, which goes away at return.
    nodes.swap(kept);
}

void XMLSceneLoader::loadObjects()
{
    std::vector<SceneNode> kept;
    for (SceneNode& node : nodes) {
        // Cameras and lights pass without a guard, since they have no file to load.
        const bool loaded =
            node.kind != OBJECT || guarded("loadObjectNode", "Object " + quoted(node.name) + " of " + quoted(path), [&] {
                // An object file already loaded into the scene is used again.
                environment->loadLWO(node.filename);
                // Its result is not kept; createObject calls find again with the same filename.
                environment->getActors().find(node.filename);
            });
        if (loaded)
            kept.push_back(std::move(node));
    }
    nodes.swap(kept);
}

void XMLSceneLoader::createCamera(const SceneNode& node)
{
    guarded("loadCameraNode", "Camera " + quoted(node.name) + " of " + quoted(path), [&] {
        // createKeyframer returns null when the camera has no position or rotation keys, and the
        // camera is then given that null keyframer.
        Keyframer* keyframer = createKeyframer(node.channels, Vector(), Vector());
        KELVO_LOG(LogLevel::debug) << "loadCameraNode() - Creating h,p,b camera " << quoted(node.name)
                     << ". " << logEnd;
        CameraController& cameras = environment->getCameraController();
        cameras.createHpbCamera(node.name);
        // When find gives no HpbCamera, the keyframer is still made but no camera gets it.
        if (HpbCamera* camera = dynamic_cast<HpbCamera*>(cameras.find(node.name)))
            camera->setKeyframer(keyframer);
        // The target's keyframer stays with the scene's keyframers; no camera follows a target.
        if (node.hasTarget)
            createKeyframer(node.target, Vector(), Vector());
    });
}

void XMLSceneLoader::createLight(const SceneNode& node)
{
    // A light beyond as many as OpenGL lights at once is left out, keyframer and all.
    const std::string refusal = environment->lightRefusal(node.name);
    // Checked before the guard and before any keyframer is made, so a refused light adds nothing
    // to the scene.
    if (!refusal.empty()) {
        KELVO_LOG(LogLevel::warning) << "loadLightNode() - " << refusal << logEnd;
        return;
    }
    guarded("loadLightNode", "Light " + quoted(node.name) + " of " + quoted(path), [&] {
        Keyframer* keyframer = createKeyframer(node.channels, Vector(), Vector());
        KELVO_LOG(LogLevel::debug) << "loadLightNode() - Creating light " << quoted(node.name)
                     << ". " << logEnd;
        // Otherwise the light keeps its constructor's colours and position.
        Light* light = environment->getLights().create(node.name, environment);
        // With no position or rotation keys no keyframer is set.
        if (keyframer)
            light->setKeyframer(keyframer);
    });
}

void XMLSceneLoader::createObject(const SceneNode& node)
{
    guarded("loadObjectNode", "Object " + quoted(node.name) + " of " + quoted(path), [&] {
        // Found under the filename that loadObjects loaded, not under the object's name.
        Actor* actor = environment->getActors().find(node.filename);
        Keyframer* keyframer = createKeyframer(node.channels, Vector(), Vector());
        const std::string actorName = "Keyframed " + node.name;
        Factory<KeyframedActor>& keyedActors = environment->getKeyframedActors();
        // Fully set up before it is stored, so the factory is handed a complete actor.
        auto keyed = std::make_unique<KeyframedActor>();
        keyed->setName(actorName);
        keyed->setActor(actor);
        keyed->setKeyframer(keyframer);
        for (const BoneNode& bone : node.bones)
            keyed->setBoneKeyframer(bone.name, createKeyframer(bone.channels, bone.rest, bone.restRotation));
        // The factory takes the unique_ptr; the returned pointer is used here only for the log
        // line.
        KeyframedActor* stored = keyedActors.store(actorName, std::move(keyed));
        KELVO_LOG(LogLevel::info) << "loadObjectNode() - Created " << quoted(stored->getName())
                     << " from Actor " << quoted(actor->getName()) << " and Keyframer "
                     << (keyframer ? quoted(keyframer->getName()) : std::string("\"<NULL>\"")) << "." << logEnd;
    });
}

Keyframer* XMLSceneLoader::createKeyframer(const Channels& channels, const Vector& rest, const Vector& restRotation)
{
    // Callers must handle the null result; scale keys alone never get here, which is why they go
    // unchecked by checkKeyCounts.
    if (!channels.needsKeyframer())
        return nullptr;
    Keyframer* keyframer = environment->getKeyframerController().createKeyframer();
    // Set before any key is added, from the fps load read.
    keyframer->setFrameRate(framesPerSecond);

    // Key i of a group takes frame and spline values from key i of the group's first channel.
    const std::vector<TCBKey<float>>* k = channels.keys;
    const std::vector<TCBKey<float>>& x = k[POSITION_X];
    if (!x.empty()) {
        // Indexing Y and Z by i relies on checkKeyCounts having made their counts equal to X's.
        // Rest values are subtracted after the file's z is negated: z value 4 with rest.z -1,
        // already negated by loadTranslation, gives -4 - (-1) = -3.
        for (size_t i = 0; i < x.size(); ++i)
            keyframer->addPositionKey(
                x[i].frame,
                Vector(x[i].value - rest.x, k[POSITION_Y][i].value - rest.y, -k[POSITION_Z][i].value - rest.z),
                x[i].tension, x[i].continuity, x[i].bias);
        // The range runs from the first to the last key as listed in the file; keys are not sorted
        // here.
        keyframer->setPositionRange(x.front().frame, x.back().frame);
    }
    const std::vector<TCBKey<float>>& h = k[ROTATION_H];
    // Rotation is built only when all three angles have keys, the only case whose counts
    // checkKeyCounts made equal.
    if (!h.empty() && !k[ROTATION_P].empty() && !k[ROTATION_B].empty()) {
        for (size_t i = 0; i < h.size(); ++i)
            keyframer->addHpbKey(h[i].frame, h[i].value - restRotation.x, k[ROTATION_P][i].value - restRotation.y,
                                 -k[ROTATION_B][i].value - restRotation.z, h[i].tension, h[i].continuity, h[i].bias);
        keyframer->setRotationRange(h.front().frame, h.back().frame);
    }
    const std::vector<TCBKey<float>>& s = k[SCALE_X];
    if (!s.empty()) {
        // Scale values are neither negated nor offset by rest values.
        for (size_t i = 0; i < s.size(); ++i)
            keyframer->addScaleKey(s[i].frame, Vector(s[i].value, k[SCALE_Y][i].value, k[SCALE_Z][i].value),
                                   s[i].tension, s[i].continuity, s[i].bias);
        keyframer->setScaleRange(s.front().frame, s.back().frame);
    }
    return keyframer;
}
