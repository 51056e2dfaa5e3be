// OpenSceneGraph 3.6: osgDB::readRefNodeFile through its .lwo and .3ds plugins, which decode the
// pictures the model names with the JPEG plugin, then textures of those pictures, which
// OpenSceneGraph would make only at the first frame. The plugins are opened before the first
// load; the scene graph and the textures are dropped after each load.
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/NodeVisitor>
#include <osg/StateSet>
#include <osg/Texture>
#include <osg/TriangleFunctor>
#include <osgDB/FileNameUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>

#include <initializer_list>
#include <set>

#include "Peer.h"
#include "PeerTextures.h"
#include "PeerWindow.h"

namespace {
struct TriangleCounter {
    long count = 0;
    void operator()(const osg::Vec3&, const osg::Vec3&, const osg::Vec3&) { ++count; }
};

class TriangleVisitor : public osg::NodeVisitor {
public:
    TriangleVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Drawable& drawable) override
    {
        drawable.accept(triangles);
    }
    osg::TriangleFunctor<TriangleCounter> triangles;
};

// Makes a texture of every picture the scene's state sets hold, each once.
class TextureVisitor : public osg::NodeVisitor {
public:
    explicit TextureVisitor(PeerTextures& textures) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), textures(textures) {}
    void apply(osg::Node& node) override
    {
        make(node.getStateSet());
        traverse(node);
    }
    void apply(osg::Drawable& drawable) override { make(drawable.getStateSet()); }

private:
    void make(const osg::StateSet* state)
    {
        for (unsigned unit = 0; state && unit < state->getTextureAttributeList().size(); ++unit) {
            const osg::Texture* texture =
                dynamic_cast<const osg::Texture*>(state->getTextureAttribute(unit, osg::StateAttribute::TEXTURE));
            for (unsigned i = 0; texture && i < texture->getNumImages(); ++i) {
                const osg::Image* image = texture->getImage(i);
                if (image && image->data() && made.insert(image).second)
                    textures.fromPixels(image->s(), image->t(), static_cast<int>(image->getPixelSizeInBits() / 8),
                                        image->data());
            }
        }
    }

    PeerTextures& textures;
    std::set<const osg::Image*> made;
};

class OsgPeer : public Peer {
public:
    void prepare(const std::string& file) override
    {
        osgDB::Registry* registry = osgDB::Registry::instance();
        for (const std::string& extension : {osgDB::getLowerCaseFileExtension(file), std::string("jpg")})
            registry->loadLibrary(registry->createLibraryNameForExtension(extension));
    }

    bool load(const std::string& file) override
    {
        node = osgDB::readRefNodeFile(file);
        if (!node.valid())
            return false;
        TextureVisitor visitor(textures);
        node->accept(visitor);
        return true;
    }

    long triangles() override
    {
        TriangleVisitor visitor;
        if (node.valid())
            node->accept(visitor);
        return visitor.triangles.count;
    }

    void release() override
    {
        node = nullptr;
        textures.release();
    }

private:
    osg::ref_ptr<osg::Node> node;
    PeerTextures textures;
};
}

std::unique_ptr<Peer> makePeer()
{
    osg::setNotifyLevel(osg::FATAL);
    if (!openPeerWindow() || !prepareLoadContext())
        return nullptr;
    return std::make_unique<OsgPeer>();
}
