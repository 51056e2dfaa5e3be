// lib3ds 1.3 (3D Studio files only): lib3ds_file_load, then textures of the pictures its
// materials' texture maps name, which lib3ds leaves to the application; the file and the textures
// freed after each load.
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include "Peer.h"
#include "PeerTextures.h"
#include "PeerWindow.h"

namespace {
class Lib3dsPeer : public Peer {
public:
    ~Lib3dsPeer() override { release(); }

    bool load(const std::string& file) override
    {
        loaded = lib3ds_file_load(file.c_str());
        if (!loaded)
            return false;
        for (Lib3dsMaterial* material = loaded->materials; material; material = material->next)
            if (material->texture1_map.name[0] != '\0')
                textures.fromFile(pictureBeside(file, material->texture1_map.name));
        return true;
    }

    long triangles() override
    {
        long count = 0;
        for (Lib3dsMesh* mesh = loaded ? loaded->meshes : nullptr; mesh; mesh = mesh->next)
            count += mesh->faces;
        return count;
    }

    void release() override
    {
        if (loaded)
            lib3ds_file_free(loaded);
        loaded = nullptr;
        textures.release();
    }

private:
    Lib3dsFile* loaded = nullptr;  // owned
    PeerTextures textures;
};
}

std::unique_ptr<Peer> makePeer()
{
    if (!openPeerWindow() || !prepareLoadContext())
        return nullptr;
    return std::make_unique<Lib3dsPeer>();
}
