/*
 * Loads the LightWave object files of a shared sample folder and checks what comes of them: LWO2
 * files load without logged errors, SURF and CLIP bodies are filled exactly by their sub-chunks,
 * LWOB files and an empty file are refused with set messages, and each file's triangles keep a
 * recorded count and digest. A test asks samples() for its folder, which also points the resource
 * loader at it, and TearDown clears that path again so no test reads from another's folder. Every
 * test but the signpost one skips when its sample files are absent.
 */
#include "lwloader/LWLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Actor.h"
#include "Environment.h"
#include "ResourceLoader.h"
#include "TestSupport.h"
#include "lwloader/LWChunk.h"
#include "lwloader/LWLoaderException.h"
#include "lwloader/LWNullSubChunk.h"
#include "lwloader/LWReader.h"

namespace fs = std::filesystem;

namespace {
// The .lwo files below folder, as names relative to it, sorted; none when it is absent.
std::vector<std::string> objectsIn(const std::string& folder)
{
    std::vector<std::string> names;
    // An absent folder gives an empty list, which the callers turn into a skipped test.
    if (!fs::is_directory(folder))
        return names;
    // The walk goes into subfolders, so a name can carry a folder part such as
    // "MappingModes/earth_planar_x.lwo". The extension test is case-sensitive, so a file ending in
    // ".LWO" is not listed.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".lwo")
            names.push_back(fs::relative(entry.path(), folder).string());
    }
    // Sorting fixes the order whatever order the directory walk gives. It is plain byte order, so
    // upper-case names come before lower-case ones ("UglyVertexColors.lwo" before
    // "box_2uv_1unused.lwo"), which is the order the recorded table must keep.
    std::sort(names.begin(), names.end());
    return names;
}

// The folder sub under the models folder of the shared directory, or "" when sharedDir() gives
// none.
std::string modelsFolder(const std::string& sub)
{
    std::string shared = sharedDir();
    // An empty shared path gives "" rather than "/models/...", so callers can test for it and
    // skip.
    return shared.empty() ? "" : shared + "/models/" + sub;
}

// Reads a SURF or CLIP body as its leading fields and then a list of sub-chunks, each skipped
// whole; fails unless the sub-chunks end exactly where the body does.
class SubChunkListChunk : public LWChunk {
public:
    explicit SubChunkListChunk(int id) : LWChunk(id) {}

    // Returns the bytes of the body it consumed, or READ_FAILED. The sub-chunks are only counted,
    // never read, so any sub-chunk kind passes as long as its size field holds.
    int64_t readData(LWReader& reader) override
    {
        int64_t consumed = 0;
        // A SURF body opens with two null-terminated strings; both are read into one string
        // because only the bytes they take matter. A CLIP body opens with a 4-byte index instead.
        if (getId() == ID_SURF) {
            std::string name;
            consumed += reader.readS0(name);
            consumed += reader.readS0(name);
        } else {
            uint32_t index;
            consumed += reader.readU4(index);
        }
        // The loop stops once consumed reaches the body size. It can also step past it, and that
        // case is refused below.
        while (consumed < getSize()) {
            int number;
            std::string text;
            // A sub-chunk id must take exactly 4 bytes; a short read ends the body as a failure.
            if (readChunkId(reader, number, text) != 4)
                return READ_FAILED;
            LWNullSubChunk skipped;
            // The null sub-chunk reads the size and skips the body. The 4 added below is the id
            // read just before it.
            int64_t bytes = skipped.read(reader);
            if (bytes < 0)
                return READ_FAILED;
            consumed += 4 + bytes;
            ++subChunks;
        }
        // The sum has to land on the size exactly. A last sub-chunk whose size runs past the end
        // of the body leaves consumed above getSize() and fails.
        return consumed == getSize() ? consumed : READ_FAILED;
    }

    // Nothing is put into an actor; the loader here has none.
    void fillObject(Actor*, LWLoader*) override {}

    // The sub-chunks this chunk read, summed over all SURF and CLIP chunks by
    // SubChunkListLoader::subChunks().
    int subChunks = 0;
};

class SubChunkListLoader : public LWLoader {
public:
    // No actor and no scene: this loader is only used to read.
    SubChunkListLoader() : LWLoader(nullptr, nullptr) {}

    int subChunks()
    {
        int count = 0;
        for (int id : {ID_SURF, ID_CLIP}) {
            // The cast rests on createChunk below making a SubChunkListChunk for each SURF and
            // CLIP number.
            for (LWChunk* chunk : findChunks(id, false))
                count += static_cast<SubChunkListChunk*>(chunk)->subChunks;
        }
        return count;
    }

protected:
    std::unique_ptr<LWChunk> createChunk(int number) const override
    {
        if (number == ID_SURF || number == ID_CLIP)
            return std::make_unique<SubChunkListChunk>(number);
        return nullptr;
    }
};

class LWLoaderSampleFilesTest : public ::testing::Test {
protected:
    // Clears the resource path that samples() or a test set, so later tests do not resolve names
    // against this folder.
    void TearDown() override { ResourceLoader::setResourcePath(""); }

    // The sample files of one folder, read in place; skips the test when they are absent.
    std::vector<std::string> samples(const std::string& sub)
    {
        // Kept in the fixture so a failure message can name the folder that was read.
        folder = modelsFolder(sub);
        std::vector<std::string> names = objectsIn(folder);
        // The resource path is set only when there is something to load; with no names the caller
        // skips.
        if (!names.empty())
            ResourceLoader::setResourcePath(folder + "/");
        return names;
    }

    std::string folder;
};
}

TEST_F(LWLoaderSampleFilesTest, LightWave2FilesLoad)
{
    std::vector<std::string> names = samples("LWO/LWO2");
    if (names.empty())
        GTEST_SKIP() << "no LWO2 sample files: " << modelsFolder("LWO/LWO2") << " is absent";
    for (const std::string& name : names) {
        // A new loader for each file, so no chunks from one file carry into the next.
        LWLoader loader(nullptr, nullptr);
        LogCapture log;
        EXPECT_NO_THROW(loader.loadObject(name)) << name;
        // The captured log must hold no error line; on failure the whole log is printed with the
        // file name.
        EXPECT_EQ(log.errors(), 0) << name << "\n" << log.text();
        // Loads a second time from its start: the first load released it.
        LWLoader again(nullptr, nullptr);
        EXPECT_NO_THROW(again.loadObject(name)) << name;
    }
}

TEST_F(LWLoaderSampleFilesTest, SubChunksOfSurfacesAndClipsFillTheirBodies)
{
    std::vector<std::string> names = samples("LWO/LWO2");
    if (names.empty())
        GTEST_SKIP() << "no LWO2 sample files: " << modelsFolder("LWO/LWO2") << " is absent";
    int subChunks = 0;
    for (const std::string& name : names) {
        SubChunkListLoader loader;
        LogCapture log;
        // Failures are not counted here; the total below is the check.
        EXPECT_NO_THROW(loader.loadObject(name)) << name;
        subChunks += loader.subChunks();
    }
    // A floor of more than 100 across all samples shows the bodies were walked sub-chunk by
    // sub-chunk, rather than every body ending right after its leading fields with zero
    // sub-chunks.
    EXPECT_GT(subChunks, 100) << "the sample surfaces hold sub-chunks";
}

TEST_F(LWLoaderSampleFilesTest, LightWave5FilesAreRefusedAsAnotherFormat)
{
    std::vector<std::string> names = samples("LWO/LWOB");
    if (names.empty())
        GTEST_SKIP() << "no LWOB sample files: " << modelsFolder("LWO/LWOB") << " is absent";
    for (const std::string& name : names) {
        LWLoader loader(nullptr, nullptr);
        LogCapture log;
        std::string message;
        try {
            // Only the loader's own exception is caught; any other exception fails the test.
            loader.loadObject(name);
        } catch (const LWLoaderException& e) {
            message = e.getMessage();
        }
        // With no exception, message stays empty and this comparison fails.
        EXPECT_EQ(message, "KelvoEngineException::::LWLoader::Unknown file format. File \"" + name +
                               "\": its form type \"LWOB\" is not \"LWO2\".");
        // The log must hold exactly this one error line and nothing else.
        EXPECT_EQ(log.text(), "[error] lwloader::loadObject() - Unsupported file version.\n");
    }
}

TEST_F(LWLoaderSampleFilesTest, AnEmptyFileIsCorrupted)
{
    std::string invalid = modelsFolder("invalid");
    if (invalid.empty() || !fs::is_regular_file(invalid + "/empty.lwo"))
        GTEST_SKIP() << "no empty sample file: " << invalid << "/empty.lwo is absent";
    ResourceLoader::setResourcePath(invalid + "/");
    LWLoader loader(nullptr, nullptr);
    LogCapture log;
    try {
        loader.loadObject("empty.lwo");
        // Reached only when loadObject returns normally.
        ADD_FAILURE() << "an empty file loads";
    } catch (const LWLoaderException& e) {
        // rfind with position 0 is a prefix test: the message must start with this text, and
        // whatever follows is not checked.
        EXPECT_EQ(e.getMessage().rfind("KelvoEngineException::::LWLoader::Corrupted file. File \"empty.lwo\"", 0), 0u)
            << e.getMessage();
    }
}

TEST_F(LWLoaderSampleFilesTest, ConcavePolygonsOfTheSamplesAreCutIntoTrianglesThatFaceTheirWay)
{
    const std::string folder = modelsFolder("LWO/LWO2");
    if (folder.empty() || !fs::is_regular_file(folder + "/concave_polygon.lwo"))
        GTEST_SKIP() << "no concave sample files: " << folder << "/concave_polygon.lwo is absent";
    ResourceLoader::setResourcePath(folder + "/");
    // A list of one name, in the form that takes more names.
    for (const char* name : {"concave_polygon.lwo"}) {
        Actor actor(nullptr);
        LWLoader loader(&actor, nullptr);
        LogCapture quiet;
        ASSERT_NO_THROW(loader.loadObject(name)) << name;
        // fillObject is what puts the triangles into the actor; loadObject alone only reads the
        // chunks.
        ASSERT_NO_THROW(loader.fillObject(&actor)) << name;
        // One polygon each: its triangles' areas add up to its own only if none overlaps another
        // or faces the other way.
        Vector sum;
        double covered = 0.0;
        // Only the triangles cut from polygon 0 are summed.
        for (int index : actor.getPolygonTriangles(0)) {
            const Triangle::PointIndices& p = actor.getTriangle(index)->getPoints();
            const Vector a = actor.getPointVector(p[0]), b = actor.getPointVector(p[1]), c = actor.getPointVector(p[2]);
            const Vector u = b - a, v = c - a;
            // The cross product of two edges: a vector normal to the triangle whose length is
            // twice its area.
            const Vector twice(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
            sum += twice;
            // Adds the length of each cross product; the sum of the vectors goes into sum.
            covered += std::sqrt(twice.dot(twice));
        }
        // Without triangles both sides of the next check are 0 and it would pass, so at least one
        // triangle is required.
        EXPECT_GT(actor.getTriangleCount(), 0) << name;
        // The length of the summed vectors equals the sum of their lengths only when every vector
        // points the same way. For example, (0,0,2) and (0,0,-2) give a covered value of 4 but a
        // sum of length 0. The tolerance is 1% of covered.
        EXPECT_NEAR(covered, std::sqrt(sum.dot(sum)), 0.01 * covered) << name << ": triangles overlap or face away";
    }
}

namespace {
// The triangles an object load leaves in its actor, as one number: for each triangle in index
// order its index, its three point numbers in drawing order, its polygon and its surface name,
// folded with 64-bit FNV-1a. Made from the cutting of the earlier engine and kept below, so any
// change to the triangles of these files shows.
struct TriangleDigest : Fnv1a {
    // How many triangles were folded into the hash, compared beside it so a change in count is
    // reported as its own failure.
    int triangles = 0;
};

// The digest of the triangles of the object name, loaded from the resource folder into a scene
// of its own; a load that ends in the loader's exception keeps the triangles made before it.
TriangleDigest triangleDigest(const std::string& name)
{
    // A scene of its own for each object, so textures or surfaces left by one file cannot change
    // another's triangles.
    Environment scene;
    Actor actor(&scene);
    LWLoader loader(&actor, &scene);
    LogCapture quiet;
    try {
        loader.loadObject(name);
        loader.fillObject(&actor);
    } catch (const LWLoaderException&) {
    }
    // A file whose load throws before any triangle is made records zero triangles and the hash of
    // no input.
    TriangleDigest digest;
    for (const auto& entry : actor.getTriangles()) {
        const Triangle& t = entry.second;
        digest.add(entry.first);
        for (int corner = 0; corner < 3; ++corner)
            digest.add(t.getPoint(corner));
        digest.add(t.getPolygonIndex());
        // Copied into a string so that data() has a terminating null after it.
        const std::string surface = t.getSurfaceName();
        // size() + 1 also folds in the null that ends the name, so the boundary between this name
        // and the next field is part of the hash: "ab" then "c" differs from "a" then "bc".
        digest.add(surface.data(), surface.size() + 1);
        ++digest.triangles;
    }
    return digest;
}

// One row of the table: the file name relative to the sample folder, its triangle count and its
// digest.
struct RecordedTriangles {
    const char* name;
    int triangles;
    uint64_t hash;
};
}

TEST_F(LWLoaderSampleFilesTest, TrianglesOfTheSampleObjectsStayThoseRecorded)
{
    // Concave, self-crossing and non-planar polygons among them, cut as the engine always has.
    const std::vector<RecordedTriangles> recorded = {
        {"MappingModes/earth_cylindrical_x.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_cylindrical_x_scale_222_wrap_21.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_cylindrical_y.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_cylindrical_y_scale_111.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_cylindrical_y_scale_111_wrap_21.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_cylindrical_z.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_planar_x.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_planar_y.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_planar_z.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_planar_z_scale_111.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_spherical_x.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_spherical_x_scale_222_wrap_22.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_spherical_y.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_spherical_z.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_spherical_z_wrap_22.lwo", 528, 0xb7feafd44c566e15ull},
        {"MappingModes/earth_uv_cylindrical_y.lwo", 528, 0xb7feafd44c566e15ull},
        {"ModoExport_vertNormals.lwo", 528, 0xb7feafd44c566e15ull},
        {"Subdivision.lwo", 0, 0xcbf29ce484222325ull},
        {"UglyVertexColors.lwo", 3202, 0x2fa17c0d68c66e9eull},
        {"box_2uv_1unused.lwo", 12, 0x3f3d4f199665daddull},
        {"box_2vc_1unused.lwo", 432, 0xf2b9e524f77dab0dull},
        {"boxuv.lwo", 12, 0xe6755e4d8074544bull},
        {"concave_polygon.lwo", 64, 0x61c0a79d98652812ull},
        {"concave_self_intersecting.lwo", 12, 0x1d109ba11aae2c79ull},
        {"hierarchy.lwo", 564, 0x241e6a79369e4b87ull},
        {"hierarchy_smoothed.lwo", 564, 0x241e6a79369e4b87ull},
        {"nonplanar_polygon.lwo", 16, 0x24baec70ebbbf6b5ull},
        {"shader_test/CellShader.lwo", 24, 0x9ddcad5c3fc32805ull},
        {"shader_test/SuperCellShader.lwo", 24, 0x9ddcad5c3fc32805ull},
        {"shader_test/fastFresnel.lwo", 24, 0x9ddcad5c3fc32805ull},
        {"shader_test/realFresnel.lwo", 24, 0x9ddcad5c3fc32805ull},
        {"sphere_with_gradient.lwo", 528, 0xb7feafd44c566e15ull},
        {"sphere_with_mat_gloss_10pc.lwo", 528, 0xb7feafd44c566e15ull},
        {"transparency.lwo", 540, 0xc5cff54ce89554c5ull},
        {"uvtest.lwo", 32, 0xb647b3817d9c42ddull},
    };
    std::vector<std::string> names = samples("LWO/LWO2");
    if (names.empty())
        GTEST_SKIP() << "no LWO2 sample files: " << modelsFolder("LWO/LWO2") << " is absent";
    // Equal sizes make an added or removed sample file fail here rather than shift every
    // comparison after it.
    ASSERT_EQ(names.size(), recorded.size()) << "the sample folder " << folder << " holds other files";
    for (size_t i = 0; i < names.size(); ++i) {
        // Rows are matched to files by position, so the table must stay in the byte order
        // objectsIn sorts into.
        ASSERT_EQ(names[i], recorded[i].name);
        const TriangleDigest digest = triangleDigest(names[i]);
        EXPECT_EQ(digest.triangles, recorded[i].triangles) << names[i];
        // On a mismatch the actual digest is printed in hex, ready to compare with the table.
        EXPECT_EQ(digest.hash, recorded[i].hash) << names[i] << std::hex << ": 0x" << digest.hash;
    }
}

TEST_F(LWLoaderSampleFilesTest, TrianglesOfTheShowsSignpostStayThoseRecorded)
{
    // This file is read from the source tree rather than the shared folder, and the test does not
    // skip; TearDown clears the path afterwards.
    ResourceLoader::setResourcePath(sourceDir() + "/show/garden/");
    const TriangleDigest digest = triangleDigest("signpost.lwo");
    EXPECT_EQ(digest.triangles, 24);
    EXPECT_EQ(digest.hash, 0xe1ec9e25aec6badbull) << std::hex << "0x" << digest.hash;
}
