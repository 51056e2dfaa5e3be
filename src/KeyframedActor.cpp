/*
 * Draws an actor placed by a keyframer. render keeps the modelview matrix for its own scope,
 * multiplies in the keyframer's matrix for the given time, then sets each named bone's orientation
 * from its own keyframer before the actor draws. The setters only store the pointers they are
 * given.
 */
#include "KeyframedActor.h"

#include <GL/gl.h>

#include "Actor.h"
#include "GLMatrixScope.h"
#include "Keyframer.h"
#include "Log.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

KeyframedActor::KeyframedActor() : actor(nullptr), keyframer(nullptr)
{
    // The placement comes from the keyframer only.
    transformEnabled = false;
}

KeyframedActor::~KeyframedActor() = default;

void KeyframedActor::setActor(Actor* actor)
{
    this->actor = actor;
}

void KeyframedActor::setKeyframer(Keyframer* keyframer)
{
    this->keyframer = keyframer;
}

void KeyframedActor::setBoneKeyframer(const std::string& bone, Keyframer* keyframer)
{
    boneKeyframers[bone] = keyframer;
}

void KeyframedActor::render(double time)
{
    // Keyframers are sampled at float precision, while the actor still gets the double time.
    const float t = static_cast<float>(time);
    glMatrixMode(GL_MODELVIEW);
    const GLMatrixScope matrix;
    Matrix m;
    if (keyframer) {
        m = keyframer->getMatrix(t);
        m.glMultMatrix();
    }
    // The level check skips building the message unless frame logging is on.
    if (Log::getInstance()->getLevel() >= LogLevel::frame)
        KELVO_LOG(LogLevel::frame) << "render(" << quoted(name)
                            << ") - position x: " << static_cast<double>(m.get(12))
                            << ", y: " << static_cast<double>(m.get(13)) << ", z: " << static_cast<double>(m.get(14))
                            << logEnd;
    if (actor) {
        // Only the bones' orientations change; their positions stay the rest positions.
        for (const auto& entry : boneKeyframers) {
            // Entries set to null, and bones the actor lacks, are skipped.
            if (!entry.second)
                continue;
            Bone* bone = actor->findBone(entry.first);
            if (!bone)
                continue;
            const Vector hpb = entry.second->getHpb(t);
            bone->setOrientation(Quaternion::fromHpb(hpb.x, hpb.y, hpb.z));
        }
        // Drawn after the loop, so the bones have this time's orientations.
        actor->render(time);
    }
}
