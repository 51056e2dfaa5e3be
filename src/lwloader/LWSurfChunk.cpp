/*
 * Reads a surface chunk: its name, its source name, then subchunks. The colour, diffuse,
 * luminosity, specular and glossiness subchunks build a material, blocks are kept, and other
 * subchunks are skipped. fillObject later creates the named surface in the actor's surface library
 * when it is missing, gives it the material and lets each block fill it. Any failure there is
 * rethrown as an LWLoaderException.
 */
#include "lwloader/LWSurfChunk.h"

#include <exception>

#include "Actor.h"
#include "Log.h"
#include "StringUtil.h"
#include "Surface.h"
#include "lwloader/LWColrSubChunk.h"
#include "lwloader/LWFloatEnvelopeSubChunk.h"
#include "lwloader/LWLoader.h"
#include "lwloader/LWLoaderException.h"
#include "lwloader/LWNullSubChunk.h"
#include "lwloader/LWReader.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
const char* const exceptionSource = "LWSurfChunkException";

// The colour's red, green and blue scaled by factor, its alpha kept.
RGBA scaled(const RGBA& colour, float factor)
{
    return RGBA(colour.r * factor, colour.g * factor, colour.b * factor, colour.a);
}
}

LWSurfChunk::LWSurfChunk() : LWChunk(ID_SURF), glossinessClamped(false), glossinessRead(0.0f)
{
}

LWSurfChunk::~LWSurfChunk() = default;

int64_t LWSurfChunk::readData(LWReader& reader)
{
    int64_t nameBytes = reader.readS0(name);
    if (nameBytes == 0)
        return READ_FAILED;
    int64_t sourceBytes = reader.readS0(source);
    if (sourceBytes == 0)
        return READ_FAILED;
    // The bytes of both names are passed on as already consumed of the chunk's size.
    return readSubChunks(reader, nameBytes + sourceBytes, getSize(), [&](int number, const std::string& text) {
        return readSubChunk(reader, number, text);
    });
}

int64_t LWSurfChunk::readSubChunk(LWReader& reader, int number, const std::string& text)
{
    switch (number) {
    case ID_BLOK:
        return LWSubChunk::readInto(reader, text, blocks);
    case ID_COLR: {
        LWColrSubChunk colour;
        colour.setIdString(text);
        const int64_t bytes = colour.read(reader);
        // The colour is set only when the read succeeded; a negative count is passed on.
        if (bytes >= 0)
            material.setColor(colour.getColor());
        return bytes;
    }
    case ID_DIFF:
    case ID_LUMI:
    case ID_SPEC:
    case ID_GLOS: {
        LWFloatEnvelopeSubChunk value(number);
        value.setIdString(text);
        const int64_t bytes = value.read(reader);
        // A failed read returns before anything is set on the material.
        if (bytes < 0)
            return bytes;
        const float v = value.getValue();
        // Diffuse and emission scale the colour set so far, so they depend on a COLR subchunk read
        // earlier in the chunk. With colour (1, 0.5, 0) and DIFF 0.8, the diffuse is (0.8, 0.4, 0)
        // and alpha is unchanged.
        if (number == ID_DIFF)
            material.setDiffuse(scaled(material.getColor(), v));
        else if (number == ID_LUMI)
            material.setEmission(scaled(material.getColor(), v));
        else if (number == ID_SPEC)
            material.setSpecular(RGBA(v, v, v, 1.0f));
        else
            setGlossiness(v);
        return bytes;
    }
    default:
        return LWNullSubChunk::skip(reader);
    }
}

void LWSurfChunk::setGlossiness(float value)
{
    // OpenGL takes a shininess of 0 to 128 only (a glossiness of 0 to 1) and otherwise keeps the
    // one before, failing the next check for errors.
    if (value >= 0.0f && value <= 1.0f) {
        glossinessClamped = false;
        material.setShininess(value);
        return;
    }
    // An out-of-range value is kept for the warning in fillObject and then clamped: 1.7 becomes 1
    // and -0.2 becomes 0.
    glossinessClamped = true;
    glossinessRead = value;
    material.setShininess(value > 1.0f ? 1.0f : 0.0f);
}

void LWSurfChunk::fillObject(Actor* actor, LWLoader* loader)
{
    if (glossinessClamped)
        KELVO_LOG(LogLevel::warning) << "fillObject() - Surface " << quoted(name) << " in file "
                     << quoted(loader->getFileName()) << ": glossiness " << ::toString(static_cast<double>(glossinessRead))
                     << " is outside 0 to 1; the shininess is "
                     << ::toString(static_cast<double>(material.getShininess())) << "." << logEnd;
    try {
        Factory<Surface>& library = actor->getSurfaces();
        // An existing surface of the same name is reused, and its material is replaced.
        if (!library.exists(name))
            library.create(name, actor->getEnvironment());
        Surface* surface = library.find(name);
        surface->setMaterial(material);
        for (const std::unique_ptr<LWBlokSubChunk>& block : blocks)
            block->fillSurface(actor, surface, loader);
    } catch (const Exception& e) {
        throw LWLoaderException(exceptionSource, "fillObject() - Failed to set surface to the actor. " + e.getMessage());
    } catch (...) {
        throw LWLoaderException(exceptionSource, "fillObject() - Failed to set surface to the actor. Unknown Cause!");
    }
}
