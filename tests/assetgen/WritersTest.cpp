// The generator's writers: atlases, the naming rules of a texture store, the output
// folder, sound files and particle configurations.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <pugixml.hpp>

#include <unistd.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "TestFiles.h"
#include "assetgen/Atlas.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/OutputFolder.h"
#include "assetgen/Paint.h"
#include "assetgen/ParticleConfig.h"
#include "assetgen/Sound.h"
#include "assetgen/TextureStore.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

using assetgen_tests::errorOf;
using assetgen_tests::readFile;

// The rectangle covers the picture less `inset` on each side, and the rim keeps what a new Image
// holds. With w = h = 40 and inset = 10, the 20 x 20 area from (10, 10) is painted.
Image filled(int w, int h, double r, double g, double b, int inset = 0) {
  Image img(w, h);
  cairo_t* cr = img.cr();
  cairo_set_source_rgb(cr, r, g, b);
  cairo_rectangle(cr, inset, inset, w - 2 * inset, h - 2 * inset);
  cairo_fill(cr);
  return img;
}

// The process id keeps test programs that run at the same time out of each other's folders. A
// folder of the same name left by an earlier process is emptied first, and each caller removes its
// own at the end.
fs::path freshDir(const std::string& name) {
  fs::path p =
      fs::temp_directory_path() / ("assetgen_test_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

}  // namespace

namespace {

// The picture's pixels as RGBA bytes, decoded with libpng; empty when it does not decode.
std::vector<uint8_t> writersDecodedRgba(const std::vector<uint8_t>& png) {
  png_image image;
  // libpng's simplified reader needs a zeroed struct with the version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  // The format is chosen between the two read calls: the first fills in width and height, and
  // PNG_IMAGE_SIZE multiplies them by the four bytes of RGBA. The second call then converts
  // whatever the file holds to that layout.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  return rgba;
}

}  // namespace

// The generator's PNG and the one cairo writes from the same surface are compared after decoding,
// since the two files may differ in compression and filters while holding equal pixels.
TEST(Image, PngRowsAreUnfilteredAndHoldCairosPixels) {
  Image img = filled(7, 5, 0.9, 0.3, 0.1);
  cairo_t* cr = img.cr();
  cairo_set_source_rgba(cr, 0.2, 0.6, 1.0, 0.4);  // translucent over opaque and over clear
  cairo_rectangle(cr, 3, 1, 4, 4);
  cairo_fill(cr);
  // Row 4 is wiped to full transparency, then SOURCE puts a translucent colour into its last two
  // pixels without blending. The picture thus holds opaque, blended, clear and translucent pixels,
  // which matters because cairo stores colour multiplied by alpha and PNG does not.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, 0, 4, 7, 1);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0.5, 0.25, 0.75, 0.3);
  cairo_rectangle(cr, 5, 4, 2, 1);
  cairo_fill(cr);
  cairo_surface_flush(cairo_get_target(cr));

  const std::vector<uint8_t> png = img.png();
  std::vector<uint8_t> cairos;
  // Cairo hands over the file in pieces, so the callback appends. It captures nothing, as it must
  // convert to a plain function pointer; the vector travels through the closure argument instead.
  cairo_surface_write_to_png_stream(
      cairo_get_target(cr),
      [](void* out, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(out);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &cairos);
  const std::vector<uint8_t> rgba = writersDecodedRgba(png);
  // A failed decode gives an empty vector, and two failures would compare equal. The size check, 7
  // * 5 * 4 = 140 bytes, rules that out first.
  ASSERT_EQ(rgba.size(), 7u * 5u * 4u);
  EXPECT_EQ(rgba, writersDecodedRgba(cairos));

  // Every row starts with filter type 0 (none): decoding has no filter to undo.
  std::vector<uint8_t> idat;
  // Walks the PNG chunks after the 8-byte signature. Each has a 4-byte big-endian length, a 4-byte
  // type, the data and a 4-byte checksum, hence the step of 12 + length. The compressed picture
  // may be split over several IDAT chunks that form one zlib stream, so they are joined before
  // inflating.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                            uint32_t(png[at + 2]) << 8 | png[at + 3];
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
      idat.insert(idat.end(), png.begin() + long(at) + 8, png.begin() + long(at + 8 + length));
    at += 12 + length;
  }
  // Each row inflates to one filter byte and 7 * 4 colour bytes, 29 in all, so five rows take 145.
  // A longer stream makes uncompress fail, and a shorter one is caught by the size check after it.
  std::vector<uint8_t> raw(5 * (1 + 7 * 4));
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  for (int row = 0; row < 5; ++row) EXPECT_EQ(raw[size_t(row) * (1 + 7 * 4)], 0) << row;
}

TEST(SavedState, AStepLeftByAnErrorLeavesTheContextAsItFoundIt) {
  Image img(8, 8);
  cairo_t* cr = img.cr();
  cairo_set_line_width(cr, 3);
  try {
    // The guard lives inside the try block, so unwinding destroys it before the handler is entered
    // and the checks below see the restored state.
    const SavedState saved(cr);
    cairo_translate(cr, 4, 4);
    cairo_set_line_width(cr, 1);
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  EXPECT_EQ(m.x0, 0);
  EXPECT_EQ(m.y0, 0);
  EXPECT_EQ(cairo_get_line_width(cr), 3);
  // An unbalanced restore would leave the context in a lasting error state, in which cairo ignores
  // later drawing.
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

TEST(ContactSheet, PortraitCellsFitWholeScreensAndTakeLabelsOfTwoLines) {
  // Two 640 × 1136 screens in cells 216 × 384 with two lines of label: one row under the title.
  Image red(640, 1136), blue(640, 1136);
  for (Image* img : {&red, &blue}) {
    cairo_t* cr = img->cr();
    cairo_set_source_rgb(cr, img == &red ? 1 : 0, 0, img == &red ? 0 : 1);
    cairo_paint(cr);
  }
  const Image sheet =
      contactSheet("tour", {{"stop\nred", &red}, {"stop\nblue", &blue}}, 216, 6, 384);
  // The sheet keeps the width of all six columns although only two are filled.
  EXPECT_EQ(sheet.width(), 6 * 216);
  // 48 for the title, 384 for the cell and 18 for each of the two label lines make 468.
  EXPECT_EQ(sheet.height(), 48 + 384 + 2 * 18);
  // Each screen is scaled to fit its cell with 3 points to spare, centred, whole: its corners
  // show (here the width decides: 210 × 373 in 216 × 384).
  EXPECT_EQ(sheet.pixel(4, 48 + 7), 0xFFFF0000u);
  EXPECT_EQ(sheet.pixel(216 - 5, 48 + 384 - 7), 0xFFFF0000u);
  // Column 1 lies in the margin of 3, so it must not be red.
  EXPECT_NE(sheet.pixel(1, 48 + 192), 0xFFFF0000u);
  EXPECT_EQ(sheet.pixel(216 + 108, 48 + 192), 0xFF0000FFu);
  EXPECT_NE(sheet.pixel(216 * 2 + 108, 48 + 192), 0xFF0000FFu);
}

TEST(Atlas, RegionsHoldTheirPicturesAndTrimmedOnesKeepTheirFrame) {
  std::vector<NamedImage> images;
  images.push_back({"red", filled(30, 20, 1, 0, 0)});
  images.push_back({"inset", filled(40, 40, 0, 0, 1, 10)});  // blue 20 x 20 in a 40 x 40 frame
  images.push_back({"a&b", filled(8, 8, 0, 1, 0)});
  std::vector<AtlasPage> pages = packAtlas("atlas", images);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].imageFile, "atlas0.png");

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(pages[0].xml.c_str()));
  pugi::xml_node root = doc.child("TextureAtlas");
  EXPECT_STREQ(root.attribute("imagePath").value(), "atlas0.png");
  // The nodes are handles into `doc`, so the map is usable only while the document lives.
  std::map<std::string, pugi::xml_node> byName;
  for (pugi::xml_node n : root.children("SubTexture")) byName[n.attribute("name").value()] = n;
  ASSERT_EQ(byName.size(), 3u);
  // Checked before the lookups below, since operator[] would quietly insert an empty node for a
  // missing name. The ampersand shows that a name survives being written to XML and parsed again.
  ASSERT_TRUE(byName.count("a&b"));

  struct Case {
    const char* name;
    uint32_t colour;
    int width, height;
  };
  // Colours are 0xAARRGGBB. The picture "inset" was drawn 40 x 40, but its region is expected to
  // be 20 x 20 because the clear rim is trimmed.
  for (const Case& c : {Case{"red", 0xffff0000, 30, 20}, Case{"inset", 0xff0000ff, 20, 20},
                        Case{"a&b", 0xff00ff00, 8, 8}}) {
    SCOPED_TRACE(c.name);
    pugi::xml_node n = byName[c.name];
    int x = n.attribute("x").as_int(), y = n.attribute("y").as_int();
    EXPECT_EQ(n.attribute("width").as_int(), c.width);
    EXPECT_EQ(n.attribute("height").as_int(), c.height);
    // Two opposite corners are enough to catch a wrong origin or size, as a shifted region would
    // touch clear space or a neighbour.
    EXPECT_EQ(pages[0].image.pixel(x, y), c.colour);
    EXPECT_EQ(pages[0].image.pixel(x + c.width - 1, y + c.height - 1), c.colour);
  }
  pugi::xml_node inset = byName["inset"];
  // The frame is given relative to the trimmed region: it begins 10 to the left of and 10 above
  // it, hence the negative values. An untrimmed picture carries no frame attributes.
  EXPECT_EQ(inset.attribute("frameX").as_int(), -10);
  EXPECT_EQ(inset.attribute("frameY").as_int(), -10);
  EXPECT_EQ(inset.attribute("frameWidth").as_int(), 40);
  EXPECT_EQ(inset.attribute("frameHeight").as_int(), 40);
  EXPECT_TRUE(byName["red"].attribute("frameWidth").empty());
}

TEST(Atlas, SpillsOntoMorePagesAndRefusesWhatCannotFit) {
  std::vector<NamedImage> images;
  for (int i = 0; i < 6; ++i) images.push_back({"p" + std::to_string(i), filled(60, 60, 1, 1, 0)});
  AtlasOptions small;
  small.maxSize = 128;
  std::vector<AtlasPage> pages = packAtlas("m", images, small);
  // Only two pictures of 60 fit along a side of 128, so a page holds at most four and six pictures
  // need two pages or more. The exact number is left to the packer.
  ASSERT_GE(pages.size(), 2u);
  size_t regions = 0;
  for (const AtlasPage& p : pages) {
    EXPECT_LE(p.image.width(), 128);
    EXPECT_LE(p.image.height(), 128);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(p.xml.c_str()));
    for ([[maybe_unused]] pugi::xml_node n : doc.child("TextureAtlas").children("SubTexture"))
      ++regions;
  }
  EXPECT_EQ(regions, images.size());

  std::vector<NamedImage> huge;
  huge.push_back({"huge", filled(200, 10, 1, 0, 0)});
  // 200 is wider than the limit of 128, so no page could take the picture, and the error must
  // quote its name.
  EXPECT_NE(errorOf([&] { packAtlas("m", huge, small); }).find("'huge'"), std::string::npos);
}

TEST(TextureStore, NamingAndSizeFaultsNameTheTexture) {
  struct Case {
    const char* what;
    std::function<void(TextureStore&)> fill;
    const char* expected;  // empty: valid
  };
  const Case cases[] = {
      {"frames and exact names apart",
       [](TextureStore& s) {
         // Frames are named by their prefix and a two-digit number from 01, so these give bomb001,
         // bomb002 and bomb101. The exact name "bomb" begins with neither prefix, so nothing
         // clashes.
         s.add("bomb", Image(4, 4));
         s.addFrames("bomb0", {Image(4, 4), Image(4, 4)});
         s.addFrames("bomb1", {Image(4, 4)});
       },
       ""},
      {"a short icon number makes one look prefix another fence",
       [](TextureStore& s) {
         // The first animation owns wall101 and wall102. The second one's only frame is wall1001,
         // which also begins with "wall1" and would be picked up as a third frame of the first.
         s.addFrames("wall1", {Image(4, 4), Image(4, 4)});
         s.addFrames("wall10", {Image(4, 4)});
       },
       "prefix 'wall1' also selects texture 'wall1001'"},
      {"an exact name inside an animation's prefix",
       [](TextureStore& s) {
         s.addFrames("ghost", {Image(4, 4)});
         s.add("ghostly", Image(4, 4));
       },
       "'ghostly'"},
      {"the same name twice",
       [](TextureStore& s) {
         s.add("lock", Image(4, 4));
         s.add("lock", Image(4, 4));
       },
       "texture 'lock' is drawn twice"},
      {"a cell picture of the wrong size",
       [](TextureStore& s) { s.add("hero3071", Image(81, 80), 80, 80); },
       "texture 'hero3071' is 81 x 80"},
      {"frames of different sizes",
       [](TextureStore& s) {
         // The second frame, fy0002, is 5 x 4 where the first is 4 x 4, and the error names the
         // one that deviates.
         s.addFrames("fy00", {Image(4, 4), Image(5, 4)});
       },
       "frame 'fy0002'"},
      {"an animation without frames", [](TextureStore& s) { s.addFrames("smoke_00", {}); },
       "animation 'smoke_00' has no frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureStore store("map");
    // Filling runs outside errorOf, so an exception here would escape the test's checks. Faults,
    // even a repeated name, are expected from validate() alone.
    c.fill(store);
    std::string err = errorOf([&] { store.validate(); });
    // Valid cases need their own comparison, because find("") succeeds in any string and would
    // hide an unexpected error.
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(c.expected), std::string::npos) << err;
      // The message must begin with the store's name, which rfind at position 0 tests.
      EXPECT_EQ(err.rfind("map: ", 0), 0u) << err;
    }
  }
}

TEST(OutputFolder, RefusesPathsThatLeaveIt) {
  fs::path root = freshDir("paths");
  // The output folder is one level below the test's own, so that "../escape.png" would land where
  // the check below can see it and the cleanup removes it.
  OutputFolder out(root / "assets");
  // Covers empty, absolute and climbing paths, doubled or dotted parts, backslashes and a path
  // without a file name. "manifest.txt" is refused because commit() writes a file of that name
  // itself.
  for (const char* bad : {"", "/etc/passwd", "../escape.png", "a/../../b", "a//b", "./a", "a\\b",
                          "sound/", "manifest.txt"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(errorOf([&] { out.write(bad, std::string_view("x")); }), "");
  }
  EXPECT_FALSE(fs::exists(root / "escape.png"));
  out.write("sound/a.wav", std::string_view("x"));
  EXPECT_NE(errorOf([&] { out.write("sound/a.wav", std::string_view("y")); }).find("twice"),
            std::string::npos);
  fs::remove_all(root);
}

TEST(OutputFolder, AFailedRunLeavesThePreviousSetWholeAndOtherToolsFilesStay) {
  fs::path root = freshDir("commit");
  const fs::path target = root / "assets";
  fs::create_directories(target);
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // first run begins.
  std::ofstream(target / "config.zip") << "another tool's file";
  {
    OutputFolder first(target);
    first.write("sound/a.wav", std::string_view("first"));
    first.write("extra/x.png", std::string_view("x"));
    first.commit();
  }
  EXPECT_EQ(readFile(target / "sound/a.wav"), "first");
  // Each line holds a path and its size in bytes, sorted by path: "extra" comes first although it
  // was written second, and "first" counts 5.
  EXPECT_EQ(readFile(target / "manifest.txt"), "extra/x.png 1\nsound/a.wav 5\n");
  {
    OutputFolder failing(target);
    failing.write("sound/a.wav", std::string_view("second"));
    failing.write("sound/b.wav", std::string_view("half"));
    // an error ends the run here, before commit
  }
  EXPECT_EQ(readFile(target / "sound/a.wav"), "first");
  EXPECT_FALSE(fs::exists(target / "sound/b.wav"));
  // Looks at the parent folder, where an abandoned run must leave no working folder beside
  // "assets".
  for (const auto& entry : fs::directory_iterator(root))
    EXPECT_EQ(entry.path().filename(), "assets") << "left behind: " << entry.path();
  {
    OutputFolder second(target);
    second.write("ptc/x.ptc", std::string_view("<x/>"));
    second.write("sound/c.wav", std::string_view("c"));
    second.commit();
  }
  EXPECT_FALSE(fs::exists(target / "sound/a.wav"));  // the folder is this run's, whole
  EXPECT_FALSE(fs::exists(target / "extra"));        // written last time, not this time
  EXPECT_EQ(readFile(target / "ptc/x.ptc"), "<x/>");
  // This file never went through an OutputFolder, so it outlives both commits, while the earlier
  // run's own files are gone.
  EXPECT_EQ(readFile(target / "config.zip"), "another tool's file");
  EXPECT_EQ(readFile(target / "manifest.txt"), "ptc/x.ptc 4\nsound/c.wav 1\n");
  fs::remove_all(root);
}

TEST(Sound, WavHeaderDescribesTheSamples) {
  Pcm pcm = toPcm({0.0f, 0.5f, -1.5f, 1.0f}, 22050);
  // Samples are clamped to -1..1 and scaled by 32767: 0.5 gives 16383.5, rounded to 16384, and
  // -1.5 becomes -32767, not -32768.
  EXPECT_EQ(pcm.samples, (std::vector<int16_t>{0, 16384, -32767, 32767}));
  std::vector<uint8_t> wav = writeWav(pcm);
  ASSERT_EQ(wav.size(), 44u + 8u);
  // WAV numbers are little-endian, so the lowest byte comes first.
  auto u32 = [&](size_t at) {
    return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24;
  };
  auto u16 = [&](size_t at) { return wav[at] | wav[at + 1] << 8; };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 of header and 8 of samples.
  EXPECT_EQ(u32(4), 44u - 8u + 8u);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 1);  // mono
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(u32(40), 8u);
  // Samples start at byte 44 with two bytes each, so this is the second one, 0.5.
  EXPECT_EQ(u16(46), 16384);
}

TEST(Sound, Mp3IsAStreamOfFramesWithItsInformationFrame) {
  std::vector<float> tone(22050);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * std::sin(i * 0.05f);
  // The tone lasts one second, and 64 kbit/s is 8000 bytes per second. The tolerance below leaves
  // room for padding and the extra frame.
  std::vector<uint8_t> mp3 = writeMp3(toPcm(tone, 22050), 64);
  ASSERT_GT(mp3.size(), 1000u);
  EXPECT_EQ(mp3[0], 0xff);
  EXPECT_EQ(mp3[1] & 0xe0, 0xe0);  // frame sync
  std::string head(mp3.begin(), mp3.begin() + 200);
  // Encoders put "Info" in the leading frame of a stream with constant bit rate, and "Xing" in one
  // with variable rate.
  EXPECT_NE(head.find("Info"), std::string::npos);
  // about one second at 64 kbit/s
  EXPECT_NEAR(static_cast<double>(mp3.size()), 8000.0, 2500.0);
  EXPECT_EQ(writeMp3(toPcm(tone, 22050), 64), mp3);  // the same bytes every time
}

TEST(ParticleConfig, WritesEveryElementTheParticleSystemReads) {
  ParticleConfig c;
  c.maxParticles = 120;
  c.angle = 270;
  c.startColor = {1, 0.5, 0.25, 1};
  c.duration = 1.5;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(writeParticleConfig(c).c_str()));
  pugi::xml_node root = doc.first_child();
  // XML names are case-sensitive, so the uneven spellings, such as "particleLifeSpan" beside
  // "particleLifespanVariance" and the capital in "FinishParticleSizeVariance", must stay exactly
  // as they are.
  for (const char* name : {"sourcePositionVariance",
                           "gravity",
                           "emitterType",
                           "maxParticles",
                           "particleLifeSpan",
                           "particleLifespanVariance",
                           "startParticleSize",
                           "startParticleSizeVariance",
                           "finishParticleSize",
                           "FinishParticleSizeVariance",
                           "angle",
                           "angleVariance",
                           "rotationStart",
                           "rotationStartVariance",
                           "rotationEnd",
                           "rotationEndVariance",
                           "speed",
                           "speedVariance",
                           "radialAcceleration",
                           "radialAccelVariance",
                           "tangentialAcceleration",
                           "tangentialAccelVariance",
                           "maxRadius",
                           "maxRadiusVariance",
                           "minRadius",
                           "rotatePerSecond",
                           "rotatePerSecondVariance",
                           "startColor",
                           "startColorVariance",
                           "finishColor",
                           "finishColorVariance",
                           "blendFuncSource",
                           "blendFuncDestination",
                           "duration"})
    EXPECT_TRUE(root.child(name)) << name;
  EXPECT_EQ(root.child("maxParticles").attribute("value").as_int(), 120);
  EXPECT_DOUBLE_EQ(root.child("angle").attribute("value").as_double(), 270);
  EXPECT_DOUBLE_EQ(root.child("startColor").attribute("green").as_double(), 0.5);
  EXPECT_DOUBLE_EQ(root.child("duration").attribute("value").as_double(), 1.5);

  c.blendFuncDestination = 5;
  EXPECT_EQ(errorOf([&] { writeParticleConfig(c); }), "unsupported blending function: 5");
}

TEST(Sound, ALoopingMixCarriesWhatSoundsPastTheEndToTheStart) {
  // A rate of 10 over 1.0 second gives ten samples. Positions 10, 11 and 12 wrap to 0, 1 and 2 in
  // the loop and are dropped by the other mix.
  Mix loop(10, 1.0, true), once(10, 1.0, false);
  for (Mix* m : {&loop, &once})
    for (long long i = 7; i < 13; ++i) m->add(i, 1.0f);  // three samples run past the end
  EXPECT_EQ(loop.samples(), (std::vector<float>{1, 1, 1, 0, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(once.samples(), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
  // Positions before the start wrap too: -1 is sample 9, which already holds 1 and becomes 3. That
  // is then the peak, so normalize(0.5) brings it to 0.5.
  loop.add(-1, 2.0f);
  EXPECT_EQ(loop.samples().back(), 3.0f);
  loop.normalize(0.5f);
  EXPECT_FLOAT_EQ(loop.samples().back(), 0.5f);
}
