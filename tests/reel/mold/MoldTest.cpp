/*
 * Checks the mold classes, which describe movies, layers, keyframes and texture atlases: reading
 * them from JSON, querying them, and writing them as JSON and XML. Reading converts loosely typed
 * values, fills in defaults and throws on missing keys or wrong kinds. Queries then find keyframes
 * by frame, build a movie's label table and choose a texture group by scale factor. Writers leave
 * out much that equals its default and round numbers, and scaling a movie goes through them, so a
 * copy is subject to the same rules. The label table exists only after fillLabels has been called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/core/Error.h"
#include "host/core/JSON.h"
#include "reel/mold/Files.h"
#include "reel/mold/LibraryMold.h"

namespace {

using host::JSON;
using host::Ref;
using namespace reel::mold;

Ref<KeyframeMold> keyframe(std::string_view json) {
  return KeyframeMold::fromJSON(JSON::parse(json));
}

TEST(KeyframeMold, OnlyIndexAndDurationGiveTheDefaults) {
  auto kf = keyframe(R"({"index": 3, "duration": 2})");
  EXPECT_EQ(kf->index, 3);
  EXPECT_EQ(kf->duration, 2);
  // A keyframe without a ref counts as empty, which also decides what the writers keep.
  EXPECT_TRUE(kf->isEmpty());
  EXPECT_FALSE(kf->label.has_value());
  EXPECT_EQ(std::vector<double>({kf->x, kf->y, kf->scaleX, kf->scaleY, kf->skewX, kf->skewY,
                                 kf->pivotX, kf->pivotY, kf->alpha, kf->ease}),
            std::vector<double>({0, 0, 1, 1, 0, 0, 0, 0, 1, 0}));
  EXPECT_TRUE(kf->visible);
  EXPECT_TRUE(kf->tweened);
}

TEST(KeyframeMold, ConversionsOfStoredValues) {
  // Conversion is lenient: numeric text becomes a number, null becomes 0, other text or a missing
  // element becomes NaN, and a third pair element is ignored.
  auto kf = keyframe(R"({"index": 4294967297.7, "duration": "12", "ref": 5, "loc": [7],
      "scale": ["2", "x"], "skew": [1, 2, 3], "pivot": [null, 1.5], "alpha": null,
      "visible": 0, "tweened": "no", "ease": "-0.5", "label": null})");
  EXPECT_EQ(kf->index, 1);  // wraps modulo 2^32, truncated
  EXPECT_EQ(kf->duration, 12);
  EXPECT_EQ(kf->ref, "5");
  EXPECT_EQ(kf->x, 7);
  EXPECT_TRUE(std::isnan(kf->y));  // a missing pair element
  EXPECT_EQ(kf->scaleX, 2);
  EXPECT_TRUE(std::isnan(kf->scaleY));
  EXPECT_EQ(kf->skewY, 2);
  EXPECT_EQ(kf->pivotX, 0);
  EXPECT_EQ(kf->alpha, 0);
  EXPECT_FALSE(kf->visible);
  EXPECT_TRUE(kf->tweened);  // a non-empty text is true
  EXPECT_EQ(kf->ease, -0.5);
  EXPECT_FALSE(kf->label.has_value());
  // Integer fields cannot hold NaN, so text that is no number ends up as 0.
  EXPECT_EQ(keyframe(R"({"index": "abc", "duration": null})")->index, 0);
}

TEST(LayerMold, FlipbookIsThePresenceOfTheKey) {
  const struct {
    const char* json;
    bool flipbook;
  } cases[] = {
      {R"({"name": "a", "keyframes": []})", false},
      {R"({"name": "a", "keyframes": [], "flipbook": false})", true},
      {R"({"name": "a", "keyframes": [], "flipbook": null})", true},
      {R"({"name": "a", "keyframes": [], "flipbook": true})", true},
  };
  // Even false and null turn the flag on, since only the key's presence is tested.
  for (const auto& c : cases)
    EXPECT_EQ(LayerMold::fromJSON(JSON::parse(c.json))->flipbook, c.flipbook) << c.json;
}

TEST(LibraryMold, TopLevelKeys) {
  const struct {
    const char* extra;
    bool isNamespaced;
    const char* textureFormat;
  } cases[] = {
      {"", false, "png"},
      {R"(, "isNamespaced": true)", true, "png"},
      {R"(, "isNamespaced": "true")", false, "png"},
      {R"(, "isNamespaced": 1)", false, "png"},
      {R"(, "textureFormat": "")", false, "png"},
      {R"(, "textureFormat": null)", false, "png"},
      {R"(, "textureFormat": 0)", false, "png"},
      {R"(, "textureFormat": "ctf")", false, "ctf"},
  };
  // The two keys follow different rules. isNamespaced needs the boolean true, so "true" and 1 do
  // not count; textureFormat falls back to "png" for an empty text, null or 0.
  for (const auto& c : cases) {
    // The extra text brings its own leading comma and goes in just before the closing brace.
    auto lib = LibraryMold::fromJSON(JSON::parse(
        std::string(R"({"frameRate": 24, "md5": "x", "movies": [], "textureGroups": [])") +
        c.extra + "}"));
    EXPECT_EQ(lib->isNamespaced, c.isNamespaced) << c.extra;
    EXPECT_EQ(lib->textureFormat, c.textureFormat) << c.extra;
    EXPECT_EQ(lib->frameRate, 24);
  }
}

// Returns the error as name and message, or "no error" when reading passes. The flag picks the
// reader: a whole library, or a single atlas texture.
std::string readerError(std::string_view json, bool library = true) {
  try {
    if (library)
      LibraryMold::fromJSON(JSON::parse(json));
    else
      AtlasTextureMold::fromJSON(JSON::parse(json));
  } catch (const host::Error& e) {
    return std::string(e.name()) + ": " + e.message();
  }
  return "no error";
}

TEST(Molds, MissingKeysAndWrongKinds) {
  // A key holding null counts as present, so the row with a null frameRate and md5 gets as far as
  // the keyframe that lacks a duration. The message quotes the object that lacks the key, not the
  // whole document. A number in place of a movie simply has no 'id', while null gives a TypeError.
  const struct {
    const char* json;
    bool library;
    const char* error;
  } cases[] = {
      {R"({"frameRate": 30, "movies": [], "textureGroups": []})", true,
       R"(Error: Required field 'md5' not present in {"frameRate":30,"movies":[],"textureGroups":[]})"},
      {R"({"movies": []})", true,
       R"(Error: Required field 'frameRate' not present in {"movies":[]})"},
      {R"({"frameRate": null, "md5": null, "movies": [{"id": "m", "layers": [{"name": "l",
          "keyframes": [{"index": 0}]}]}], "textureGroups": []})",
       true, R"(Error: Required field 'duration' not present in {"index":0})"},
      {R"({"frameRate": 1, "md5": "", "movies": [{"id": "m", "layers": [{"name": "l",
          "keyframes": [{"index": 0, "duration": 2}, {"index": 2, "duration": 65535}]}]}],
          "textureGroups": []})",
       true, "Error: Layer 'l' has 65537 frames, more than MAX_FRAMES (65536)"},
      {R"({"frameRate": 1, "md5": "", "movies": [{"id": "m", "layers": [{"name": "l",
          "keyframes": [{"index": 2147483647, "duration": 2147483647}]}]}], "textureGroups": []})",
       true, "Error: Layer 'l' has 4294967294 frames, more than MAX_FRAMES (65536)"},
      {R"({"frameRate": 1, "md5": "", "movies": [7], "textureGroups": []})", true,
       "Error: Required field 'id' not present in 7"},
      {R"({"frameRate": 1, "md5": "", "movies": [null], "textureGroups": []})", true,
       "TypeError: Cannot access a property or method of a null object reference."},
      {R"({"frameRate": 1, "md5": "", "movies": null, "textureGroups": []})", true,
       "TypeError: Cannot access a property or method of a null object reference."},
      {R"({"symbol": "s", "rect": null, "origin": [0, 0]})", false,
       "TypeError: Cannot access a property or method of a null object reference."},
      {R"({"symbol": "s", "rect": 5, "origin": [0, 0]})", false,
       "TypeError: Cannot convert int to Array."},
      {R"({"symbol": "s", "rect": [1, 2, 3, 4]})", false,
       R"(Error: Required field 'origin' not present in {"symbol":"s","rect":[1,2,3,4]})"},
  };
  // The frame count is the last keyframe's index plus its duration: 2 + 65535 = 65537, one over
  // the limit. Twice 2147483647 is reported as 4294967294, so the sum must be formed in a type
  // wider than 32 bits.
  for (const auto& c : cases) EXPECT_EQ(readerError(c.json, c.library), c.error) << c.json;
}

// Builds a layer from pairs of index and duration without going through JSON, so the reader's
// MAX_FRAMES check does not apply and extreme values can be tried.
Ref<LayerMold> layerOf(std::vector<std::pair<int, int>> spans) {
  auto layer = host::make<LayerMold>();
  for (auto [index, duration] : spans) {
    auto kf = host::make<KeyframeMold>();
    kf->index = index;
    kf->duration = duration;
    layer->keyframes.push_back(kf);
  }
  return layer;
}

TEST(LayerMold, KeyframeForFrameAndFrames) {
  auto layer = layerOf({{0, 5}, {5, 10}});
  EXPECT_EQ(layer->frames(), 15);
  // Frames outside the layer are clamped: negative ones give the first keyframe, and those from 15
  // on give the last.
  for (int frame = -3; frame <= 20; ++frame)
    EXPECT_EQ(layer->keyframeForFrame(frame), layer->keyframes[frame < 5 ? 0 : 1]) << frame;
  // Two keyframes start at frame 2 because the first of them lasts 0 frames; the later one wins.
  auto shared = layerOf({{0, 2}, {2, 0}, {2, 3}});
  EXPECT_EQ(shared->keyframeForFrame(2), shared->keyframes[2]);
  EXPECT_EQ(layerOf({})->frames(), 0);
  // Here the sum does not wrap to a negative number but stops at the largest 32-bit value.
  EXPECT_EQ(layerOf({{INT32_MAX, INT32_MAX}})->frames(), INT32_MAX);
  // With no keyframes there is nothing to clamp to, so the lookup throws.
  EXPECT_THROW(layerOf({})->keyframeForFrame(0), host::RangeError);
}

TEST(MovieMold, FramesFlipbookAndLabels) {
  auto movie = host::make<MovieMold>();
  EXPECT_EQ(movie->frames(), 0);
  EXPECT_FALSE(movie->flipbook());
  // A movie without layers gets an empty table, not a null one, and no first or last frame label.
  movie->fillLabels();
  ASSERT_NE(movie->labels, nullptr);
  EXPECT_TRUE(movie->labels->empty());

  movie->layers = {layerOf({{0, 15}}), layerOf({{0, 10}, {10, 10}})};
  movie->layers[1]->keyframes[0]->label = "start";
  movie->layers[1]->keyframes[1]->label = "mid";
  movie->layers[0]->keyframes[0]->label = "early";
  // The longest layer counts: 15 and 10 + 10 = 20 frames give 20.
  EXPECT_EQ(movie->frames(), 20);
  movie->fillLabels();
  const auto& labels = *movie->labels;
  ASSERT_EQ(labels.size(), 20u);
  // The first-frame label leads, then the keyframes' labels follow in layer order, so "early" of
  // layer 0 precedes "start" of layer 1.
  EXPECT_EQ(labels[0], (std::vector<std::string>{"reel.movie.FIRST_FRAME", "early", "start"}));
  EXPECT_EQ(labels[10], (std::vector<std::string>{"mid"}));
  EXPECT_EQ(labels[19], (std::vector<std::string>{"reel.movie.LAST_FRAME"}));
  // A frame without labels holds no list at all, as opposed to an empty one.
  EXPECT_FALSE(labels[1].has_value());
}

TEST(MovieMold, OneFrameAndALabelPastTheEnd) {
  auto movie = host::make<MovieMold>();
  movie->layers = {layerOf({{0, 1}})};
  movie->fillLabels();
  // With a single frame, both built-in labels land on index 0, first before last.
  EXPECT_EQ((*movie->labels)[0],
            (std::vector<std::string>{"reel.movie.FIRST_FRAME", "reel.movie.LAST_FRAME"}));
  // This keyframe starts at 1 and lasts 0 frames, so the movie still has 1 + 0 = 1 frame and its
  // label would fall on index 1, just past the table.
  movie->layers[0]->keyframes.push_back(layerOf({{1, 0}})->keyframes[0]);
  movie->layers[0]->keyframes[1]->label = "late";
  EXPECT_THROW(movie->fillLabels(), host::RangeError);
}

TEST(LibraryMold, BestTextureGroupSortsAndChooses) {
  auto lib = LibraryMold::fromJSON(JSON::parse(R"({"frameRate": 30, "md5": "", "movies": [],
      "textureGroups": [{"scaleFactor": 4, "atlases": []}, {"scaleFactor": 1, "atlases": []},
                        {"scaleFactor": 2, "atlases": []}]})"));
  // The largest factor not above the one asked for is chosen, so 3 gives 2 and 5 gives 4. When all
  // are larger, as for 0 or -7, the smallest is used.
  const std::pair<int, int> cases[] = {{3, 2}, {5, 4}, {4, 4}, {1, 1}, {0, 1}, {-7, 1}};
  for (auto [asked, got] : cases)
    EXPECT_EQ(lib->bestTextureGroupForScaleFactor(asked)->scaleFactor, got) << asked;
  // The groups were read as 4, 1, 2 and are written as 1, 2, 4, so the sorting changes the
  // library's own list. The default texture format is left out, but isNamespaced is written even
  // when false.
  EXPECT_EQ(
      JSON::stringify(lib->toJSON()),
      R"({"frameRate":30,"md5":"","movies":[],"textureGroups":[{"scaleFactor":1,"atlases":[]},)"
      R"({"scaleFactor":2,"atlases":[]},{"scaleFactor":4,"atlases":[]}],"isNamespaced":false})");
  // A library without texture groups has nothing to offer and returns null.
  EXPECT_EQ(host::make<LibraryMold>()->bestTextureGroupForScaleFactor(1), nullptr);
}

TEST(AtlasMold, ScaleFactorFromTheFileName) {
  // The factor counts only as "@", digits and a lower-case "x" at the end of the name or right
  // before its last suffix; anything else means 1. Large digits wrap modulo 2^32, so 4294967298
  // becomes 2.
  const std::pair<const char*, int> cases[] = {
      {"atlas.png", 1},
      {"dir/atlas@2x.png", 2},
      {"a/b/atlas@3x.ctf", 3},
      {"a/b/atlas@3X.ctf", 1},
      {"atlas@x.png", 1},
      {"atlas2x.png", 1},
      {"@12x", 12},
      {"atlas@2x.big.png", 1},
      {"x@4294967298x.png", 2},
  };
  for (auto [name, factor] : cases) EXPECT_EQ(AtlasMold::extractScaleFactor(name), factor) << name;
  // A factor of 1 has no suffix, matching the plain file names that are read back as 1.
  EXPECT_EQ(AtlasMold::scaleFactorSuffix(1), "");
  EXPECT_EQ(AtlasMold::scaleFactorSuffix(2), "@2x");
}

TEST(Files, NameUtilities) {
  // The query is cut off and the suffix made lower case.
  EXPECT_EQ(Files::getDotSuffix("a/b.PNG?v=1"), "png");
  // A question mark directly after the dot is not taken as the start of a query and stays in the
  // suffix.
  EXPECT_EQ(Files::getDotSuffix("a.?x"), "?x");
  EXPECT_EQ(Files::getDotSuffix("noDot"), "");
  // Only the last suffix goes; earlier dots belong to the name.
  EXPECT_EQ(Files::stripDotSuffix("a.b.c"), "a.b");
  EXPECT_EQ(Files::stripPath("a/b/c.png"), "c.png");
  EXPECT_EQ(Files::stripPath("a\\c.png", "\\"), "c.png");
  EXPECT_EQ(Files::stripPathAndDotSuffix("x/y/atlas@2x.png"), "atlas@2x");
}

TEST(KeyframeMold, RoundHalvesTowardPositiveInfinity) {
  // Four decimals are kept by default. An exact half goes up, so -0.00005 becomes 0 and not
  // -0.0001, while -2.5 has few enough decimals to stay as it is.
  const std::pair<double, double> cases[] = {
      {0.00005, 0.0001}, {0.33335, 0.3334}, {-0.00005, 0}, {1.0 / 3, 0.3333}, {-2.5, -2.5}};
  for (auto [n, rounded] : cases) EXPECT_EQ(KeyframeMold::round(n), rounded) << n;
  EXPECT_EQ(KeyframeMold::round(2.45, 1), 2.5);
}

TEST(KeyframeMold, WritersKeepOnlyWhatDiffers) {
  // Each row holds the input and its expected JSON and XML. Pairs at their defaults are left out,
  // and numbers are rounded to four decimals. The second row has no ref, so its loc and alpha are
  // dropped although they differ from the defaults. The XML carries no index and escapes the
  // ampersand in the label.
  const struct {
    const char* in;
    const char* json;
    const char* xml;
  } cases[] = {
      {R"({"index": 0, "duration": 2, "ref": "s", "loc": [0.333333, 0]})",
       R"({"index":0,"duration":2,"ref":"s","loc":[0.3333,0]})",
       R"(<kf duration="2" ref="s" loc="0.3333,0"/>)"},
      {R"({"index": 1, "duration": 2, "label": "a&b", "loc": [4, 4], "alpha": 0.5})",
       R"({"index":1,"duration":2,"label":"a&b"})", R"(<kf duration="2" label="a&amp;b"/>)"},
      {R"({"index": 0, "duration": 1, "ref": "s", "scale": [1, 2], "skew": [0.1, 0],
          "pivot": [0, 3], "alpha": 0.25, "visible": false, "tweened": false, "ease": -1,
          "label": "x"})",
       R"({"index":0,"duration":1,"ref":"s","scale":[1,2],"skew":[0.1,0],"pivot":[0,3],)"
       R"("alpha":0.25,"visible":false,"tweened":false,"ease":-1,"label":"x"})",
       R"(<kf duration="1" ref="s" scale="1,2" skew="0.1,0" pivot="0,3" alpha="0.25" )"
       R"(visible="false" tweened="false" ease="-1" label="x"/>)"},
  };
  for (const auto& c : cases) {
    auto kf = keyframe(c.in);
    EXPECT_EQ(JSON::stringify(kf->toJSON()), c.json);
    EXPECT_EQ(kf->toXML()->toXMLString(), c.xml);
  }
}

TEST(Molds, LibraryRoundTripAndXml) {
  // The text is compared as a whole with the written JSON, so its keys must stand in the writer's
  // order and without spaces.
  const char* doc = R"({"frameRate":24,"md5":"abc","movies":[{"id":"m","layers":[{"name":"l",)"
                    R"("keyframes":[{"index":0,"duration":3,"ref":"img","loc":[10,20],)"
                    R"("pivot":[1,2]}],"flipbook":true}]}],"textureGroups":[{"scaleFactor":2,)"
                    R"("atlases":[{"file":"atlas@2x.png","textures":[{"symbol":"img",)"
                    R"("rect":[0.5,1,2,3],"origin":[4,5]}]}]}],"isNamespaced":true})";
  auto lib = LibraryMold::fromJSON(JSON::parse(doc));
  EXPECT_EQ(JSON::stringify(lib->toJSON()), doc);
  // In XML the movie's id is written as name, as is the texture's symbol below, and the keyframe's
  // index is missing.
  EXPECT_EQ(
      lib->movies[0]->toXML()->toXMLString(),
      "<movie name=\"m\">\n  <layer name=\"l\" flipbook=\"true\">\n"
      "    <kf duration=\"3\" ref=\"img\" loc=\"10,20\" pivot=\"1,2\"/>\n  </layer>\n</movie>");
  EXPECT_EQ(lib->textureGroups[0]->toXML()->toXMLString(),
            "<textureGroup scaleFactor=\"2\">\n  <atlas file=\"atlas@2x.png\">\n"
            "    <texture name=\"img\" rect=\"0.5,1,2,3\" origin=\"4,5\"/>\n  </atlas>\n"
            "</textureGroup>");
}

TEST(MovieMold, ScaleCopiesThroughTheWriter) {
  auto movie = MovieMold::fromJSON(JSON::parse(
      R"({"id":"m","layers":[{"name":"l","keyframes":[{"index":0,"duration":2,"ref":"s",
          "loc":[1.00004,2],"pivot":[3,4],"scale":[2,2],"alpha":0.5},
          {"index":2,"duration":1,"loc":[9,9],"label":"e"}]}]})"));
  // Fills the source's table so that the null check below shows the copy does not inherit it.
  movie->fillLabels();
  auto copy = movie->scale(2);
  EXPECT_EQ(copy->labels, nullptr);
  const KeyframeMold& a = *copy->layers[0]->keyframes[0];
  // Positions and pivots are doubled; scale and alpha are not. The writer rounds first: 1.00004
  // becomes 1 and then 2, whereas doubling first would give 2.00008, rounded to 2.0001.
  EXPECT_EQ(std::vector<double>({a.x, a.y, a.pivotX, a.pivotY, a.scaleX, a.alpha}),
            std::vector<double>({2, 4, 6, 8, 2, 0.5}));
  const KeyframeMold& empty = *copy->layers[0]->keyframes[1];
  EXPECT_EQ(empty.x, 0);  // an empty keyframe keeps only index, duration and label
  EXPECT_EQ(empty.label, "e");
  // The source keeps its unrounded value, so neither scaling nor rounding touches it.
  EXPECT_EQ(movie->layers[0]->keyframes[0]->x, 1.00004);
}

}  // namespace
