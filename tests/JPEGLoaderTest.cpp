/*
 * Tests that JPEGLoader turns a file named relative to the resource path into RGBA pixels (alpha
 * 255) or one-byte luminance, and that every failure surfaces as a JPEGLoaderException. The
 * fixture writes pictures into a temporary directory, and the failure helper turns a load into its
 * message, or "" on success. The tests compare output with libjpeg's own RGB decode and check the
 * engine log through LogCapture. They cover the refusals of too many scans, too many blocks, too
 * many pixels and too little data, including their CPU time. They also drive the Steps path (open,
 * readHeader, decompress, take) with a stop flag, and check that truncated or corrupted bytes leak
 * no descriptors.
 */
#include "JPEGLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "HostileFiles.h"
#include "JpegCompressor.h"
#include "JpegWriter.h"
#include "ResourceLoader.h"
#include "TestSupport.h"

namespace {
// Thrown messages are this text followed by the loader's own text. The log lines checked below
// carry the loader's text without this prefix.
const std::string prefix = "KelvoEngineException::::JPEGLoaderException::";

class JPEGLoaderTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Starts each test with an empty resource path, so that a path set earlier, such as
        // "data/", is not joined onto the file names.
        ResourceLoader::setResourcePath("");
    }

    // 16 × 16, top half red, bottom half blue.
    void writeTwoBands(const std::string& name)
    {
        // Rows run top first: the first 8 rows are red, and the blue rows appended after them
        // start at byte 16 × 8 × 3 = 384.
        std::vector<unsigned char> pixels = solidPixels(16, 8, {255, 0, 0});
        std::vector<unsigned char> bottom = solidPixels(16, 8, {0, 0, 255});
        pixels.insert(pixels.end(), bottom.begin(), bottom.end());
        writeJpeg(path(name), 16, 16, 3, pixels);
    }

    // The loader's exception text, or "" when it loads.
    std::string failure(const std::string& name, bool greyscale = false)
    {
        // Only JPEGLoaderException is caught. Any other exception leaves this helper and fails the
        // test, and a loader that constructs is discarded at once.
        try {
            JPEGLoader loader(name, greyscale);
        } catch (const JPEGLoaderException& e) {
            return e.getMessage();
        }
        return "";
    }
};

void expectNear(const unsigned char* pixel, std::initializer_list<int> expected)
{
    // i is incremented inside the comparison, so the failure message reports i - 1, the index of
    // the component just compared.
    int i = 0;
    // The tolerance of 3 absorbs JPEG's lossy rounding. Only as many leading bytes as expected
    // holds are checked, so a single value checks a grey byte or a red component.
    for (int value : expected)
        EXPECT_NEAR(pixel[i++], value, 3) << "component " << i - 1;
}
}

TEST_F(JPEGLoaderTest, DecodesColourAsOpaqueRGBATopRowFirst)
{
    writeTwoBands("bands.jpg");
    JPEGLoader loader("bands.jpg", false);
    EXPECT_EQ(loader.getWidth(), 16);
    EXPECT_EQ(loader.getHeight(), 16);
    // Four components from a three-component file: the loader adds an alpha byte to each pixel.
    EXPECT_EQ(loader.getComponents(), 4);
    EXPECT_EQ(loader.getSize(), 16u * 16 * 4);
    EXPECT_FALSE(loader.isGreyscale());
    const unsigned char* p = loader.getPixels();
    expectNear(p, {255, 0, 0, 255});
    // Offset (16 × 7 + 15) × 4 = 508 is the last pixel of row 7, the final red row.
    expectNear(p + (16 * 7 + 15) * 4, {255, 0, 0, 255});
    // Offset 16 × 8 × 4 = 512 is the first pixel of row 8, where blue begins.
    expectNear(p + 16 * 8 * 4, {0, 0, 255, 255});
    expectNear(p + (16 * 16 - 1) * 4, {0, 0, 255, 255});
    // Alpha is checked exactly rather than near, because the loader sets it instead of decoding
    // it.
    for (size_t i = 0; i < 16 * 16; ++i)
        ASSERT_EQ(p[i * 4 + 3], 255) << "pixel " << i;
}

// The colour bytes are those the library gives for plain RGB output, to the last bit, for a picture
// whose colour is kept once per 2 × 2 block (the library then smooths it back over the pixels):
// textures and what is drawn with them stay as they were.
TEST_F(JPEGLoaderTest, ColourBytesAreTheLibrarysRGBOutput)
{
    const int width = 37;  // neither a whole 8 × 8 block nor an even number of pixels
    const int height = 21;
    std::vector<unsigned char> noise(static_cast<size_t>(width) * height * 3);
    // A fixed seed makes the noise the same on every run, so any mismatch can be reproduced.
    unsigned int state = 12345;
    for (unsigned char& value : noise) {
        state = state * 1103515245u + 12345u;
        // Takes bits above the low sixteen of the state, truncated to a byte.
        value = static_cast<unsigned char>(state >> 16);
    }
    // Quality 80 with half chroma sampling, so the decoder must upsample colour. The loader's
    // output therefore matches only if it upsamples exactly as plain RGB output does.
    const std::string bytes = jpegBytes(width, height, 3, noise, 80, ChromaSampling::half);
    writeFile("noise.jpg", bytes);

    // A reference decode straight through libjpeg, from the same bytes held in memory, asking for
    // plain RGB.
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    while (info.output_scanline < info.output_height) {
        // Rows are packed at width × 3 bytes. Each call reads one scanline into the row that
        // output_scanline names.
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);

    JPEGLoader loader("noise.jpg", false);
    // Asserted rather than expected, so the indexing below cannot run past a shorter buffer.
    ASSERT_EQ(loader.getSize(), static_cast<uint32_t>(width) * height * 4);
    const unsigned char* rgba = loader.getPixels();
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // Exact equality: any difference in decoding choices shows here, where the near checks
        // above would hide it.
        ASSERT_EQ(rgba[i * 4], rgb[i * 3]) << "pixel " << i;
        ASSERT_EQ(rgba[i * 4 + 1], rgb[i * 3 + 1]) << "pixel " << i;
        ASSERT_EQ(rgba[i * 4 + 2], rgb[i * 3 + 2]) << "pixel " << i;
        ASSERT_EQ(rgba[i * 4 + 3], 255) << "pixel " << i;
    }
}

TEST_F(JPEGLoaderTest, DecodesGreyscaleAndConvertsBetweenTheTwo)
{
    std::vector<unsigned char> grey = solidPixels(8, 8, {200});
    std::vector<unsigned char> dark = solidPixels(8, 8, {50});
    grey.insert(grey.end(), dark.begin(), dark.end());
    // An 8 × 16 single-component file whose top half is 200 and bottom half is 50.
    writeJpeg(path("grey.jpg"), 8, 16, 1, grey);
    writeTwoBands("colour.jpg");

    JPEGLoader luminance("grey.jpg", true);
    EXPECT_EQ(luminance.getComponents(), 1);
    EXPECT_EQ(luminance.getSize(), 8u * 16);
    EXPECT_TRUE(luminance.isGreyscale());
    expectNear(luminance.getPixels(), {200});
    // Offset 8 × 16 - 1 = 127 is the last pixel, in the dark half.
    expectNear(luminance.getPixels() + 8 * 16 - 1, {50});

    // A grey file asked for in colour is expanded to RGBA with three equal channels.
    JPEGLoader expanded("grey.jpg", false);
    EXPECT_EQ(expanded.getComponents(), 4);
    EXPECT_FALSE(expanded.isGreyscale());
    expectNear(expanded.getPixels(), {200, 200, 200, 255});

    JPEGLoader reduced("colour.jpg", true);
    EXPECT_EQ(reduced.getComponents(), 1);
    EXPECT_EQ(reduced.getSize(), 16u * 16);
    // Luminance of pure red and pure blue: 0.299·255 and 0.114·255.
    expectNear(reduced.getPixels(), {76});
    // Offset 255 is the last of the 16 × 16 pixels, in the blue band.
    expectNear(reduced.getPixels() + 255, {29});
}

TEST_F(JPEGLoaderTest, OnePixelImageSizes)
{
    writeJpeg(path("dot.jpg"), 1, 1, 3, {10, 20, 30});
    // Size counts bytes, width × height × components: 4 in colour and 1 in grey for a single
    // pixel.
    EXPECT_EQ(JPEGLoader("dot.jpg", false).getSize(), 4u);
    EXPECT_EQ(JPEGLoader("dot.jpg", true).getSize(), 1u);
}

TEST_F(JPEGLoaderTest, LibraryErrorsGiveTheLoadersTextAndAreLogged)
{
    // A four-component file that the loader cannot convert, so the library's own error text is
    // expected.
    writeJpeg(path("cmyk.jpg"), 8, 8, 4, solidPixels(8, 8, {0, 50, 100, 150}));
    writeFile("notes.jpg", "hello, not a picture");
    struct Case {
        const char* file;
        bool greyscale;
        const char* text;
    } cases[] = {
        {"cmyk.jpg", false, "JPEGLoader() - Error while loading \"cmyk.jpg\": Unsupported color conversion request."},
        {"notes.jpg", false, "JPEGLoader() - Error while loading \"notes.jpg\": Not a JPEG file: starts with 0x68 0x65."},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the counts per case.
        LogCapture log;
        EXPECT_EQ(failure(c.file, c.greyscale), prefix + c.text);
        EXPECT_TRUE(log.contains(std::string("[error] jpegloader::") + c.text)) << log.text();
        // Exactly one error line: the failure is logged once, with the library's message in it.
        EXPECT_EQ(log.errors(), 1);
    }
}

TEST_F(JPEGLoaderTest, AMissingFileIsReportedWithThePathTriedAndTheCauseInTheLogOnly)
{
    // A directory named folder.jpg, so that "data/folder.jpg" exists but is not a regular file.
    std::filesystem::create_directories(path("data/folder.jpg"));
    struct Case {
        const char* resourcePath;
        const char* file;
        const char* where;  // the joined path and why it cannot be read
    } cases[] = {
        {"", "missing.jpg", "File \"missing.jpg\": file not found."},
        {"data/", "maps/earth.jpg", "File \"data/maps/earth.jpg\": file not found."},
        {"data/", "maps\\earth.jpg", "File \"data/maps/earth.jpg\": file not found."},
        {"data/", "folder.jpg", "File \"data/folder.jpg\": not a regular file."},
    };
    for (const Case& c : cases) {
        ResourceLoader::setResourcePath(c.resourcePath);
        LogCapture log;
        const std::string text = std::string("JPEGLoader() - Can't open jpeg resource \"") + c.file +
                                 "\". Failed to open the resource. " + c.where;
        EXPECT_EQ(failure(c.file), prefix + text);
        // The log also holds the ResourceLoaderException's text after the loader's, while the
        // thrown message stops at the joined path and its reason.
        EXPECT_TRUE(log.contains(text + " KelvoEngineException::::ResourceLoaderException::readResourceFile() - Can't "
                                        "open file \""))
            << log.text();
    }
    // Resets the resource path so that no later code in this process sees "data/".
    ResourceLoader::setResourcePath("");
}

TEST_F(JPEGLoaderTest, ATruncatedFileDecodesWithTheLibrarysWarningInTheLog)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 64 * 64; ++i) {
        // Noise stays between 0 and 10, so red sits between 240 and 250 and the compressed data is
        // not trivially small.
        const unsigned char noise = static_cast<unsigned char>((i * 37) % 11);
        pixels.insert(pixels.end(), {static_cast<unsigned char>(250 - noise), noise, noise});
    }
    std::string bytes = jpegBytes(64, 64, 3, pixels);
    // The start-of-scan marker. Cutting halfway between it and the end keeps every table and loses
    // only entropy-coded data.
    size_t scan = bytes.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    // Cut inside the compressed data, past every table.
    writeFile("cut.jpg", bytes.substr(0, scan + (bytes.size() - scan) / 2));
    // The library's warning goes to the engine log, not to standard error.
    LogCapture log;
    // Captures standard error to show that the library's warning is not printed there.
    testing::internal::CaptureStderr();
    std::unique_ptr<JPEGLoader> loader;
    // Truncation is a warning, not an error: construction must not throw.
    EXPECT_NO_THROW(loader.reset(new JPEGLoader("cut.jpg", false)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.contains("[warning] jpegloader::JPEGLoader() - Premature end of JPEG file.\n")) << log.text();
    EXPECT_EQ(log.warnings(), 1);
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->getHeight(), 64);
    // The first pixel lies in the decoded part, so red is near the 240 to 250 range it was written
    // with.
    EXPECT_NEAR(loader->getPixels()[0], 245, 8);
}

TEST_F(JPEGLoaderTest, AProgressiveFileOfMoreThan500ScansIsRefused)
{
    struct Case {
        const char* name;
        int width;
        // The DC scan adds one, so 499 gives 500 scans, which are allowed, and 500 gives 501,
        // which are refused.
        int scans;  // after the DC scan
        bool refused;
    } cases[] = {
        {"500 scans", 16, 499, false},
        {"501 scans", 16, 500, true},
        {"8192 x 8192 of 2,001 scans", 8192, 2000, true},
    };
    for (const Case& c : cases) {
        writeFile("scans.jpg", manyScansJpeg(c.width, c.width, c.scans));
        LogCapture log;
        testing::internal::CaptureStderr();
        const double start = threadCpuSeconds();
        // Each refusal must come quickly: the CPU time is checked against readerSecondsLimit even
        // for the 8192 × 8192 file.
        const std::string refusal = failure("scans.jpg", true);
        const double seconds = threadCpuSeconds() - start;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        const std::string expected =
            c.refused ? prefix + "JPEGLoader() - Error while loading \"scans.jpg\": too many scans, more than 500." : "";
        EXPECT_EQ(refusal, expected) << c.name;
        EXPECT_LT(seconds, readerSecondsLimit()) << c.name;
    }
}

// Every scan walks the blocks of the components it names again: a file whose scans cover more
// than 2^25 blocks of 8 × 8 pixels in all is refused before decoding, whatever its scan count.
TEST_F(JPEGLoaderTest, ScansCoveringTooManyBlocksInAllAreRefusedBeforeDecoding)
{
    struct Case {
        const char* name;
        int width;
        int height;
        int scans;
        const char* refusal;  // "" when it loads
    } cases[] = {
        // 131,072 blocks a scan: 256 scans are 2^25 blocks, 257 one scan's more.
        {"4096 x 2048, 257 scans", 4096, 2048, 257,
         "too many scans for its size: 257 scans cover 33685504 blocks of 8x8 pixels in all, more than 33554432"},
        {"8192 x 8192, 498 scans", 8192, 8192, 498,
         "too many scans for its size: 498 scans cover 522190848 blocks of 8x8 pixels in all, more than 33554432"},
        {"8192 x 8192, 33 scans", 8192, 8192, 33,
         "too many scans for its size: 33 scans cover 34603008 blocks of 8x8 pixels in all, more than 33554432"},
        {"64 x 64, all 505 scans of a progression", 64, 64, 505, "too many scans, more than 500"},
        {"64 x 64, 500 scans", 64, 64, 500, ""},
        {"1024 x 1024, 40 scans", 1024, 1024, 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("scans.jpg", refinedScansJpeg(c.width, c.height, c.scans));
        LogCapture log;
        const double start = threadCpuSeconds();
        const std::string refusal = failure("scans.jpg", true);
        const double seconds = threadCpuSeconds() - start;
        const std::string expected =
            *c.refusal ? prefix + "JPEGLoader() - Error while loading \"scans.jpg\": " + c.refusal + "." : "";
        EXPECT_EQ(refusal, expected);
        // These files are valid progressions, so a refusal must come from the limits, not from
        // warnings about damage.
        EXPECT_EQ(log.warnings(), 0) << "a valid progression: " << log.text();
        EXPECT_LT(seconds, readerSecondsLimit());
    }
}

// Refused from its markers, a file costs time in its bytes alone: four times the file (four times
// the scans over a picture four times as large, sixteen times the blocks to walk) takes about four
// times as long, never sixteen.
TEST_F(JPEGLoaderTest, RefusingScansOverALargePictureTakesTimeInTheFilesSize)
{
    const auto quickestRefusal = [&](int side, int scans) {
        writeFile("scans.jpg", refinedScansJpeg(side, side, scans));
        // Keeps the least of three runs, so a single slow run from scheduling noise does not
        // decide the ratio.
        double least = 1e9;
        for (int run = 0; run < 3; ++run) {
            LogCapture quiet;
            const double start = threadCpuSeconds();
            EXPECT_NE(failure("scans.jpg", true), "");
            least = std::min(least, threadCpuSeconds() - start);
        }
        return least;
    };
    // Both files are refused by blocks: 4096² / 64 × 129 = 33,816,576 blocks and 8192² / 64 × 498
    // = 522,190,848, about 15.4 times as many.
    const std::string small = refinedScansJpeg(4096, 4096, 129);
    const std::string large = refinedScansJpeg(8192, 8192, 498);
    // Confirms that the large file really is about four times the small one, between three and
    // five times, so the time ratio compares like with like.
    EXPECT_GT(large.size(), 3 * small.size()) << small.size() << " and " << large.size() << " bytes";
    EXPECT_LT(large.size(), 5 * small.size()) << small.size() << " and " << large.size() << " bytes";
    const double smallSeconds = quickestRefusal(4096, 129);
    const double largeSeconds = quickestRefusal(8192, 498);
    EXPECT_LT(largeSeconds, readerSecondsLimit());
    // The time may grow with the file, but must stay under FOUR_TIMES_INPUT_GROWTH_LIMIT times the
    // small refusal's, rather than follow the block count.
    EXPECT_LT(largeSeconds, FOUR_TIMES_INPUT_GROWTH_LIMIT * smallSeconds)
        << smallSeconds << " s for 4096 x 4096 of 129 scans, " << largeSeconds << " s for 8192 x 8192 of 498";
}

TEST_F(JPEGLoaderTest, AHugeDeclaredSizeIsRefusedBeforeAllocating)
{
    std::string bytes = jpegBytes(8, 8, 3, solidPixels(8, 8, {1, 2, 3}));
    size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Marker, length (2), precision (1), then height and width, big-endian.
    bytes[sof + 5] = bytes[sof + 7] = static_cast<char>(40000 >> 8);
    bytes[sof + 6] = bytes[sof + 8] = static_cast<char>(40000 & 0xFF);
    writeFile("huge.jpg", bytes);
    LogCapture log;
    // 40000 × 40000 is 1.6 billion pixels, against a limit of 67,108,864 (8192²).
    EXPECT_EQ(failure("huge.jpg"), prefix + "JPEGLoader() - Error while loading \"huge.jpg\": Image of 40000x40000 pixels "
                                            "is larger than the limit of 67108864 pixels.");
    EXPECT_EQ(log.errors(), 1);
}

TEST_F(JPEGLoaderTest, FarTooLittleDataForTheDeclaredSizeIsRefusedBeforeDecoding)
{
    int refused = 0;
    for (const HostileFile& file : hostileFiles()) {
        // Keeps only the jpeg hostile files whose names start with "short-": rfind at position 0
        // tests a prefix.
        if (file.target != "jpeg" || file.name.rfind("short-", 0) != 0)
            continue;
        SCOPED_TRACE(file.name);
        const std::string bytes = file.make();
        writeFile(file.name, bytes);
        LogCapture log;
        testing::internal::CaptureStderr();
        const double start = threadCpuSeconds();
        const std::string refusal = failure(file.name);
        const double seconds = threadCpuSeconds() - start;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(refusal, prefix + "JPEGLoader() - Error while loading \"" + file.name + "\": File of " +
                               std::to_string(bytes.size()) + " bytes is far too short for an image of 8192x8192 pixels.");
        EXPECT_EQ(log.errors(), 1);
        // No warnings, because the refusal comes from the header and no data was decoded.
        EXPECT_EQ(log.warnings(), 0) << "nothing decoded: " << log.text();
        // Reading the header only; a fifth of what a hostile input may take.
        EXPECT_LT(seconds, readerSecondsLimit() / 5);
        ++refused;
    }
    // Exactly two such files must exist, so the filter cannot silently match none and pass.
    EXPECT_EQ(refused, 2);
}

TEST_F(JPEGLoaderTest, AShowPictureCutPartwayStillLoadsWithTheLibrarysWarning)
{
    const std::string bytes = readFile(sourceDir() + "/show/garden/sky.jpg");
    ASSERT_GT(bytes.size(), 1000u);
    for (int percent : {50, 70, 90}) {
        SCOPED_TRACE(std::to_string(percent) + " %");
        // Integer division truncates the cut length, and each cut must still give the full 1024 ×
        // 512 picture with a warning and no error.
        writeFile("sky.jpg", bytes.substr(0, bytes.size() * percent / 100));
        LogCapture log;
        std::unique_ptr<JPEGLoader> loader;
        EXPECT_NO_THROW(loader.reset(new JPEGLoader("sky.jpg", false)));
        EXPECT_TRUE(log.contains("[warning] jpegloader::JPEGLoader() - Premature end of JPEG file.\n")) << log.text();
        EXPECT_EQ(log.errors(), 0);
        ASSERT_TRUE(loader);
        EXPECT_EQ(loader->getWidth(), 1024);
        EXPECT_EQ(loader->getHeight(), 512);
    }
}

// The fewest bits a picture's data can take: one colour everywhere, coded with Huffman tables made
// for it (one-bit codes), or in libjpeg's progression of scans.
TEST_F(JPEGLoaderTest, ALargeFlatPictureOfLittleDataLoads)
{
    struct Case {
        const char* name;
        int components;
        bool optimised;
        bool progressive;
    } cases[] = {
        {"grey, tables made for it", 1, true, false},
        {"colour, standard tables", 3, false, false},
        {"grey, progressive", 1, true, true},
    };
    const int side = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegCompressor compressor(side, side, c.components);
        compressor.settings().optimize_coding = c.optimised ? TRUE : FALSE;
        if (c.progressive)
            jpeg_simple_progression(&compressor.settings());
        // Every row is the same flat value 90, and the compress callback ignores the row index.
        const std::vector<unsigned char> row(static_cast<size_t>(side) * c.components, 90);
        const std::string bytes = compressor.compress([&](size_t) { return row.data(); });
        // Far less than a byte a block: what a short file's refusal must let through.
        EXPECT_LT(bytes.size(), static_cast<size_t>(side / 8) * (side / 8) * c.components / 2);
        writeFile("flat.jpg", bytes);
        LogCapture log;
        std::unique_ptr<JPEGLoader> loader;
        // Grey cases are loaded as greyscale, one byte a pixel; the colour case as RGBA.
        EXPECT_NO_THROW(loader.reset(new JPEGLoader("flat.jpg", c.components == 1)));
        // Not even a warning: a legitimately tiny file must load silently.
        EXPECT_EQ(log.text(), "");
        ASSERT_TRUE(loader);
        EXPECT_EQ(loader->getWidth(), side);
        EXPECT_EQ(loader->getHeight(), side);
        // The last pixel's first byte: grey, or the red of an opaque colour pixel.
        expectNear(loader->getPixels() + loader->getSize() - loader->getComponents(), {90});
    }
}

// A decompression told to stop ends in a failure that is not logged: its caller no longer wants
// the picture. A stop is seen as the decode goes, in baseline and progressive files alike.
TEST_F(JPEGLoaderTest, AStoppedDecompressionFailsWithoutALogLine)
{
    struct Case {
        const char* name;
        bool progressive;
        bool stop;
    } cases[] = {
        {"stopped", false, true},
        {"stopped, progressive", true, true},
        {"not stopped", false, false},
        {"not stopped, progressive", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegCompressor compressor(64, 64, 3);
        if (c.progressive)
            jpeg_simple_progression(&compressor.settings());
        const std::vector<unsigned char> row(64 * 3, 120);
        writeFile("picture.jpg", compressor.compress([&](size_t) { return row.data(); }));
        // The flag is set before decompression, so a stop request must be seen during the decode.
        const std::atomic<bool> stop(c.stop);
        LogCapture log;
        JPEGLoader::Steps steps("picture.jpg", false);
        ASSERT_TRUE(steps.open());
        ASSERT_TRUE(steps.readHeader());
        // decompress returns false when stopped, and take then yields a failed Result whose text
        // has no exception prefix.
        EXPECT_EQ(steps.decompress(&stop), !c.stop);
        Result<JPEGLoader> loaded = steps.take();
        EXPECT_EQ(static_cast<bool>(loaded), !c.stop);
        if (c.stop)
            EXPECT_EQ(loaded.failure(), "JPEGLoader() - Loading \"picture.jpg\" was stopped.");
        else
            EXPECT_EQ(loaded->getSize(), 64u * 64 * 4);
        // The log stays empty whether the load stopped or succeeded.
        EXPECT_EQ(log.text(), "");
    }
}

// Each load opens the file afresh: a failed load leaves nothing open that a later one would reuse.
TEST_F(JPEGLoaderTest, LoadsAfreshAfterSuccessAndAfterFailure)
{
    // A failed load first, then a valid file under the same name that must load twice.
    writeFile("image.jpg", "garbage");
    EXPECT_NE(failure("image.jpg"), "");
    writeTwoBands("image.jpg");
    EXPECT_EQ(failure("image.jpg"), "");
    EXPECT_EQ(failure("image.jpg"), "");
    // Rewritten at 4 × 2 and green: a width of 4 shows that the file was read again rather than an
    // earlier decode reused.
    writeJpeg(path("image.jpg"), 4, 2, 3, solidPixels(4, 2, {0, 255, 0}));
    JPEGLoader loader("image.jpg", false);
    EXPECT_EQ(loader.getWidth(), 4);
    expectNear(loader.getPixels(), {0, 255, 0});
}

TEST_F(JPEGLoaderTest, EveryPrefixAndFlippedByteEndsInAnImageOrTheLoadersException)
{
    const std::string bytes = jpegBytes(16, 16, 3, solidPixels(16, 16, {90, 160, 30}), 75);
    // Every proper prefix of the file, from empty to one byte short.
    std::vector<std::string> variants;
    for (size_t length = 0; length < bytes.size(); ++length)
        variants.push_back(bytes.substr(0, length));
    // Starting at byte 2 and stepping 7, each variant XORs one byte with 0xA5, changing several of
    // its bits.
    for (size_t at = 2; at < bytes.size(); at += 7) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        variants.push_back(flipped);
    }
    LogCapture log;
    // The count of open descriptors is taken before the loop and must match after it, so no load,
    // failed or not, leaves its file open.
    const int descriptors = openDescriptors();
    // Library output is captured and thrown away: only an image or a JPEGLoaderException is
    // allowed to come out of each variant.
    testing::internal::CaptureStderr();
    for (size_t i = 0; i < variants.size(); ++i) {
        writeFile("variant.jpg", variants[i]);
        try {
            JPEGLoader loader("variant.jpg", false);
            // A variant that does load must still have a size consistent with its dimensions in
            // RGBA.
            EXPECT_EQ(loader.getSize(), static_cast<uint32_t>(loader.getWidth()) * loader.getHeight() * 4) << i;
        } catch (const JPEGLoaderException&) {
        }
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(openDescriptors(), descriptors);
}
