#include "AnimatedSprite.h"

#include <GL/gl.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>

#include "GLMatrixScope.h"
#include "JPEGBatch.h"
#include "Log.h"
#include "Random.h"
#include "ResourceLoader.h"
#include "StringUtil.h"
#include "Texture.h"
#include "TextureManager.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
// The single-precision value nearest to 1 / 32767: a generator value times it spans 0..1.
const float RANDOM_SCALE = 1.0f / 32767.0f;

// Why loading a picture failed, from the exception in flight: the loader's own message, or that
// memory ran out. Called only inside a handler.
std::string currentFailure()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const Exception& e) {
        return e.getMessage();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

std::string pictureCount(size_t count)
{
    return toString(static_cast<int>(count)) + (count == 1 ? " picture" : " pictures");
}
}

AnimatedSpriteException::AnimatedSpriteException(const std::string& message)
{
    addSource("AnimatedSpriteException");
    appendMessage(message);
}

AnimatedSprite::AnimatedSprite()
    : baseScaleX(1.0f), baseScaleY(1.0f), frameTime(1.0f), jitter(0.0f), position(0.0f, 0.0f, 0.0f), rotation(0.0f),
      scale(1.0f, 1.0f, 1.0f), alpha(1.0f), textureManager(nullptr), enabled(true), currentFrame(-1),
      nextSwitchTime(0.0f), lastSwitchTime(0.0f)
{
    registerActions();
}

AnimatedSprite::~AnimatedSprite() = default;

void AnimatedSprite::registerActions()
{
    setClassName("Action<AnimatedSprite>");
    addStringAction("loadImageSequence", &AnimatedSprite::loadImageSequence);
    addAction("enable", &AnimatedSprite::enable);
    addAction("disable", &AnimatedSprite::disable);
}

void AnimatedSprite::setTextureManager(TextureManager* manager)
{
    textureManager = manager;
}

void AnimatedSprite::setBaseScale(float x, float y)
{
    baseScaleX = x;
    baseScaleY = y;
}

void AnimatedSprite::setFrameTime(float frameTime, float jitter)
{
    this->frameTime = frameTime;
    this->jitter = jitter;
}

void AnimatedSprite::setPosition(const Vector& position)
{
    this->position = position;
}

void AnimatedSprite::setRotation(float degrees)
{
    rotation = degrees;
}

void AnimatedSprite::setScale(const Vector& scale)
{
    this->scale = scale;
}

void AnimatedSprite::setAlpha(float alpha)
{
    if (alpha > 1.0f)
        this->alpha = 1.0f;
    else if (!(alpha >= 0.0f))  // below 0, or not a number
        this->alpha = 0.0f;
    else
        this->alpha = alpha;
}

void AnimatedSprite::loadImageSequence(std::string prefix)
{
    // The images there are, first, so that they are decoded together, several at once. A probe that
    // logs (a name that matches several files ignoring case) has its lines kept back until the
    // sequence gets to it, so that the log reads as if each image were looked for as it loads.
    std::vector<JPEGBatch::Picture> pictures;
    std::vector<DeferredLogLines> probeLines;  // one per picture, then the probe that ends the run
    std::string missing;  // where the first image was looked for, when it is not there
    for (int n = 1;; ++n) {
        std::string name = prefix + toString(n) + ".jpg";
        probeLines.emplace_back();
        bool exists;
        {
            LogDeferral deferral(probeLines.back());
            exists = ResourceLoader::resourceExists(name);
            if (!exists && n == 1)
                missing = ResourceLoader::describeUnreadable(ResourceLoader::joinedPath(name));
        }
        if (!exists)
            break;
        // The textures' mipmap chains are made beside the decoding too.
        pictures.push_back({std::move(name), false, textureManager && textureManager->isMipmapping()});
        if (!textureManager)
            break;  // nowhere to keep the images
    }
    size_t loaded = 0;
    std::string stopCause;  // why the picture the sequence stopped at did not load
    if (textureManager && !pictures.empty()) {
        // A picture a texture of the manager shows already is not decoded again: its texture takes
        // that upload, held here until then.
        std::vector<std::shared_ptr<const TextureUpload>> shown;
        std::vector<JPEGBatch::Picture> toDecode;
        for (const JPEGBatch::Picture& picture : pictures) {
            shown.push_back(Texture::findUpload(textureManager->getUploads(), picture.file, picture.mipmapChain));
            if (!shown.back())
                toDecode.push_back(picture);
        }
        std::optional<JPEGBatch> decoded;
        if (!toDecode.empty())
            decoded.emplace(std::move(toDecode));
        try {
            for (size_t i = 0; i < pictures.size(); ++i) {
                probeLines[loaded].replay();
                const std::string& name = pictures[i].file;
                textureManager->createTexture(name);
                const std::shared_ptr<Texture> texture = textureManager->share(name);
                Result<Texture*> made = shown[i] ? textureManager->load(texture.get(), name)
                                                 : textureManager->load(texture.get(), name, *decoded);
                std::move(made).orThrow<TextureException>();
                const float w = static_cast<float>(texture->getWidth());
                const float h = static_cast<float>(texture->getHeight());
                if (h > w)
                    setBaseScale(w / h, 1.0f);
                else
                    setBaseScale(1.0f, h / w);
                frames.push_back(texture);
                ++loaded;
            }
        } catch (...) {
            // The sequence ends at the last image that loaded. Stopping at the first one fails the
            // action below, with the cause; a later one is logged here, as the show goes on.
            // Memory short enough to fail the line as well leaves the sequence as it is, unlogged.
            try {
                stopCause = currentFailure();
                if (loaded > 0)
                    KELVO_LOG(LogLevel::error) << "loadImageSequence() - Image sequence " << quoted(prefix)
                                               << " stops after " << pictureCount(loaded) << ", at "
                                               << quoted(pictures[loaded].file) << ", which failed to load. Cause: "
                                               << stopCause << logEnd;
            } catch (...) {
            }
        }
    }
    if (loaded < probeLines.size() && (loaded == pictures.size() || !textureManager))
        probeLines[loaded].replay();
    const int n = static_cast<int>(loaded) + 1;
    if (n == 1)
        throw AnimatedSpriteException("loadImageSequence() - Failed to load any images from " + quoted(prefix) + "!" +
                                      (missing.empty() ? "" : " " + missing) +
                                      (stopCause.empty() ? "" : " " + quoted(pictures[0].file) +
                                                                    " failed to load. Cause: " + stopCause));
}

void AnimatedSprite::showImagesOf(const AnimatedSprite& other)
{
    frames = other.frames;
    baseScaleX = other.baseScaleX;
    baseScaleY = other.baseScaleY;
}

void AnimatedSprite::enable()
{
    enabled = true;
}

void AnimatedSprite::disable()
{
    enabled = false;
}

void AnimatedSprite::render(double time)
{
    if (!enabled || frames.empty())
        return;

    // A clock moved back before the last switch (the timer's reset, set or loopAt): the schedule
    // starts again from now instead of waiting for the old switch time to come round.
    // Compared as stored, so a render at the very time of the last switch is not a step back.
    if (currentFrame >= 0 && static_cast<float>(time) < lastSwitchTime)
        nextSwitchTime = static_cast<float>(time);

    if (time >= nextSwitchTime) {
        const std::uint32_t next = static_cast<std::uint32_t>(currentFrame) + 1u;
        currentFrame = static_cast<int>(next % static_cast<std::uint32_t>(frames.size()));
        const int r = Random::next();
        nextSwitchTime = static_cast<float>((static_cast<float>(r) * jitter * RANDOM_SCALE + frameTime) + time -
                                            jitter * 0.5);
        lastSwitchTime = static_cast<float>(time);
    }
    // Before the first switch (a time below 0) no image is current.
    if (currentFrame < 0)
        return;

    frames[currentFrame]->enable();

    const GLMatrixScope matrix;
    glTranslatef(position.x, position.y, position.z);
    glScalef(scale.x * baseScaleX, scale.y * baseScaleY, 1.0f);
    glRotatef(rotation, 0.0f, 0.0f, 1.0f);
    const float colour[4] = {alpha, alpha, alpha, alpha};
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glColor4fv(colour);
    glVertex3f(-0.5f, 0.5f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glColor4fv(colour);
    glVertex3f(-0.5f, -0.5f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glColor4fv(colour);
    glVertex3f(0.5f, -0.5f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glColor4fv(colour);
    glVertex3f(0.5f, 0.5f, 0.0f);
    glEnd();
}
