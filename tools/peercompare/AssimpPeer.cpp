// assimp 5.2: Importer::ReadFile with triangulation (the engine's meshes are triangles too), then
// textures of the pictures its materials name, which assimp leaves to the application; the scene
// and the textures freed after each load.
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "Peer.h"
#include "PeerTextures.h"
#include "PeerWindow.h"

namespace {
class AssimpPeer : public Peer {
public:
    bool load(const std::string& file) override
    {
        scene = importer.ReadFile(file, aiProcess_Triangulate);
        if (!scene)
            return false;
        for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
            const aiMaterial* material = scene->mMaterials[m];
            for (int type = aiTextureType_DIFFUSE; type <= aiTextureType_UNKNOWN; ++type) {
                const aiTextureType kind = static_cast<aiTextureType>(type);
                for (unsigned t = 0; t < material->GetTextureCount(kind); ++t) {
                    aiString picture;
                    // A name of "*n" is a picture held in the file itself.
                    if (material->GetTexture(kind, t, &picture) == AI_SUCCESS && picture.length > 0 &&
                        picture.data[0] != '*')
                        textures.fromFile(pictureBeside(file, picture.C_Str()));
                }
            }
        }
        return true;
    }

    long triangles() override
    {
        long count = 0;
        for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m)
            for (unsigned f = 0; f < scene->mMeshes[m]->mNumFaces; ++f)
                count += scene->mMeshes[m]->mFaces[f].mNumIndices == 3;
        return count;
    }

    void release() override
    {
        importer.FreeScene();
        scene = nullptr;
        textures.release();
    }

private:
    Assimp::Importer importer;
    const aiScene* scene = nullptr;  // owned by the importer
    PeerTextures textures;
};
}

std::unique_ptr<Peer> makePeer()
{
    if (!openPeerWindow() || !prepareLoadContext())
        return nullptr;
    return std::make_unique<AssimpPeer>();
}
