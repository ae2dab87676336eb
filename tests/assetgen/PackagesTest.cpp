// Symbol packages, movie libraries and ZIP archives: what the writers refuse, what they
// write, and the generated set checked against the names the game looks up.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "TestFiles.h"
#include "assetgen/ArtManifest.h"
#include "assetgen/MovieLibrary.h"
#include "assetgen/PackageBuilder.h"
#include "assetgen/ZipWriter.h"
#include "host/core/JSON.h"
#include "host/utils/ByteArray.h"
#include "reel/mold/LibraryMold.h"
#include "reel/mold/MovieMold.h"
#include "zipkit/zip/ZipEntry.h"
#include "zipkit/zip/ZipErrorEvent.h"
#include "zipkit/zip/ZipReader.h"

namespace fs = std::filesystem;
using namespace assetgen;
using Json = nlohmann::json;

namespace {

using assetgen_tests::errorOf;
using assetgen_tests::kAssets;
using assetgen_tests::readBytes;

// Root of the source tree, where the tests read the name list, the tables and the code; the
// generated output is read from kAssets instead.
const fs::path kSource = HK_SOURCE_DIR;

// Fills the whole image with one colour, since these tests depend on a picture's size and never on
// what it shows.
Image picture(int w, int h) {
  Image img(w, h);
  cairo_set_source_rgb(img.cr(), 0.5, 0.2, 0.8);
  cairo_paint(img.cr());
  return img;
}

// Sets the fields the tests vary and leaves the rest at their defaults, which the records below
// show as 1, 1, 0, 0, 1 after x and y. The instance is the pool index: one symbol shown twice in a
// frame needs two different values.
Placement place(const std::string& symbol, const std::string& kind, double x, double y,
                const std::string& name, int instance = 0) {
  Placement p;
  p.symbol = symbol;
  p.kind = kind;
  p.x = x;
  p.y = y;
  p.name = name;
  p.instance = instance;
  return p;
}

// The instance stays 0, so two of these in one clip frame claim the same pooled object; a refusal
// case below relies on that.
Placement textField(const std::string& name, const std::string& words) {
  Placement p = place("text", "text", 0, 0, name);
  p.width = 100;
  p.height = 30;
  p.text = words;
  return p;
}

// Labels, events and objCount are left for the caller to add.
ClipData oneFrame(std::vector<Placement> frame) {
  ClipData c;
  c.frames.push_back(std::move(frame));
  return c;
}

// Entries of an archive as the project's reader sees them: name -> content.
std::map<std::string, std::string> readZip(const std::vector<uint8_t>& bytes) {
  // The reader reports a broken archive through an event, so the listener must be attached before
  // loadBytes. The files are counted straight after that call, so parsing has to be finished when
  // it returns.
  auto reader = host::make<zipkit::zip::ZipReader>("utf-8");
  std::string failure;
  reader->addEventListener(
      zipkit::zip::ZipErrorEvent::PARSE_ERROR,
      host::Function([&failure](zipkit::zip::ZipErrorEvent* e) { failure = e->text(); }));
  reader->loadBytes(host::make<host::utils::ByteArray>(bytes));
  EXPECT_EQ(failure, "");
  std::map<std::string, std::string> out;
  for (uint32_t i = 0; i < reader->getFileCount(); ++i) {
    auto entry = reader->getFileAt(i);
    // An entry may have no content object; it then maps to an empty string, just as an empty file
    // would.
    const auto& content = entry->content();
    out[entry->filename()] =
        content ? std::string(content->bytes().begin(), content->bytes().end()) : "";
  }
  return out;
}

}  // namespace

// Each case gets a fresh package that already holds the image img_a and adds one faulty symbol.
// The message has to name the package, the symbol and the cause, so that a broken build can be
// traced to its art.
TEST(PackageBuilder, RefusesWhatTheGameWouldReadWronglyNamingPackageAndSymbol) {
  struct Case {
    const char* what;
    std::function<void(PackageBuilder&)> build;
    const char* symbol;
    const char* cause;
  };
  const Case cases[] = {
      {"a name beginning with mc that is not a clip",
       [](PackageBuilder& p) { p.sprite("mc_panel", {}); }, "mc_panel", "must be a clip"},
      {"a pool index at its count",
       [](PackageBuilder& p) {
         // Pool indices run from 0 to the count minus 1, so with an objCount of 1 the index 1 is
         // the first one refused.
         ClipData c = oneFrame({place("img_a", "img", 0, 0, "a", 1)});
         c.objCount = {{"img_a", 1}};
         p.clip("mc_pool", c);
       },
       "mc_pool", "pool index 1, not below its objCount 1"},
      {"two text fields on one pooled object",
       [](PackageBuilder& p) {
         p.clip("mc_two_texts", oneFrame({textField("_numTxt", "0"), textField("_plusTxt", "+")}));
       },
       "mc_two_texts", "'_plusTxt' shows pool object 0 of 'text' a second time in one frame"},
      {"a label past the last frame",
       [](PackageBuilder& p) {
         // A label holds its name, first frame and last frame, counted from 0. A clip of one frame
         // has frame 0 alone, so a label over 0-1 ends one too far.
         ClipData c = oneFrame({place("img_a", "img", 0, 0, "a")});
         c.labels.push_back({"down", 0, 1});
         p.clip("mc_label", c);
       },
       "mc_label", "label 'down' (0-1) lies outside its 1 frames"},
      {"a character the font lacks",
       [](PackageBuilder& p) { p.sprite("spr_words", {textField("_txt", "ok \xF0\x9F\x98\x80")}); },
       "spr_words", "the embedded font lacks"},
      {"a child of a symbol the package lacks",
       [](PackageBuilder& p) { p.sprite("spr_lost", {place("img_gone", "img", 0, 0, "_x")}); },
       "spr_lost", "which the package lacks"},
      {"a child of the wrong kind",
       [](PackageBuilder& p) { p.sprite("spr_kind", {place("img_a", "mc", 0, 0, "_x")}); },
       "spr_kind", "it is of kind img"},
      {"a clip without frames", [](PackageBuilder& p) { p.clip("mc_empty", ClipData{}); },
       "mc_empty", "at least one frame"},
      {"a name in two tables", [](PackageBuilder& p) { p.text("img_a"); }, "img_a",
       "already a symbol of kind 'img'"},
  };
  for (const Case& c : cases) {
    PackageBuilder p("pkg");
    p.image("img_a", picture(10, 10));
    // Both the adding call and document() run inside errorOf, so a refusal counts whichever of the
    // two raises it.
    std::string error = errorOf([&] {
      c.build(p);
      p.document();
    });
    EXPECT_NE(error.find("package 'pkg', symbol '" + std::string(c.symbol) + "'"),
              std::string::npos)
        << c.what << ": " << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << c.what << ": " << error;
  }
}

// A record is a plain array read by position, so the slot numbers checked here are the format
// itself: moving a field would shift everything after it.
TEST(PackageBuilder, WritesTheTenTablesAndRecordsByIndex) {
  PackageBuilder p("pkg");
  p.image("img_a", picture(20, 10), 5, 4);
  p.slice9("s9_b", picture(12, 12), 4, 4, 4, 4);
  Placement s9 = place("s9_b", "s9", 1, 2, "_slice");
  // A size belongs to the s9 record: 300 and 40 land in slots 10 and 11 and push the null and
  // "normal" to 12 and 13, where an img record has them at 10 and 11.
  s9.width = 300;
  s9.height = 40;
  p.sprite("spr_c", {place("img_a", "img", 10, 20, "_a"), s9, textField("_t", "第一关")});
  ClipData c;
  // The first frame shows img_a twice, as pool objects 0 and 1, and the second frame once. No
  // objCount is set, so the builder has to work out the 2 that is checked below.
  c.frames = {{place("img_a", "img", 0, 0, "x", 0), place("img_a", "img", 5, 0, "y", 1)},
              {place("img_a", "img", 0, 0, "x", 0)}};
  c.labels = {{"normal", 0, 0}, {"down", 1, 1}};
  // The event sits on frame 1; JSON keys are strings, so it is looked up as "1" below.
  c.frameEvents = {{1, "@hit"}};
  c.loop = false;
  p.clip("mc_d", c);
  const auto files = p.files();
  // Stops the test here if files are lacking, because the next lines index the first three. Their
  // order is fixed: package data, atlas picture, atlas description.
  ASSERT_GE(files.size(), 3u);
  EXPECT_EQ(files[0].path, "pkg.dat");
  EXPECT_EQ(files[0].bytes.at(0), 0x78);  // a zlib stream
  EXPECT_EQ(files[1].path, "pkg_atlas0.png");
  EXPECT_EQ(files[2].path, "pkg_atlas0.xml");
  const Json doc = Json::parse(inflatePackageData(files[0].bytes));
  for (const char* kind :
       {"spr", "img", "mc", "text", "btn", "s9", "shapeImg", "comp", "particle", "bdc"})
    EXPECT_TRUE(doc.contains(kind) && doc[kind].is_object()) << kind;
  EXPECT_EQ(doc["img"]["img_a"], Json::parse("[5, 4]"));
  EXPECT_EQ(doc["s9"]["s9_b"], Json::parse("[4, 4, 4, 4]"));
  const Json& kids = doc["spr"]["spr_c"];
  EXPECT_EQ(kids[0], Json::parse(R"(["img_a","img",10,20,1,1,0,0,1,"_a",null,"normal"])"));
  EXPECT_EQ(kids[1], Json::parse(R"(["s9_b","s9",1,2,1,1,0,0,1,"_slice",300,40,null,"normal"])"));
  EXPECT_EQ(kids[2][9], "_t");
  EXPECT_EQ(kids[2][18], "第一关");
  EXPECT_EQ(kids[2].size(), 21u);
  // In a clip, slot 10 of an img record carries the pool index, where the same slot in a sprite is
  // null.
  const Json& clip = doc["mc"]["mc_d"];
  EXPECT_EQ(clip["frames"][0][1][10], 1);  // the pool index
  EXPECT_EQ(clip["objCount"]["img_a"], Json::parse(R"(["img", 2])"));
  EXPECT_EQ(clip["labels"][1], Json::parse(R"(["down", 1, 1])"));
  EXPECT_EQ(clip["frameEvents"]["1"], "@hit");
  EXPECT_EQ(clip["loop"], false);
}

// Every case starts from the same movie of one layer with two keyframes and spoils a single thing,
// so the cause in the message can be tied to that change.
TEST(MovieLibrary, RefusesWhatTheReaderWouldRefuse) {
  struct Case {
    const char* what;
    std::function<void(MovieLibrary&, Movie&)> spoil;
    const char* cause;
  };
  // The version case shows that the comparison is exact: "2" followed by a newline is refused, not
  // trimmed.
  const Case cases[] = {
      {"a flipbook layer", [](MovieLibrary&, Movie& m) { m.layers[0].flipbook = true; },
       "has a \"flipbook\" key"},
      {"a gap between keyframes",
       [](MovieLibrary&, Movie& m) { m.layers[0].keyframes[1].index = 6; },
       "keyframe at 6 where 5 was due"},
      {"a last keyframe of no frames",
       [](MovieLibrary&, Movie& m) { m.layers[0].keyframes[1].duration = 0; }, "lasts 0 frames"},
      {"a version other than 2", [](MovieLibrary& l, Movie&) { l.setVersion("2\n"); },
       "the reader takes \"2\" only"},
      {"a texture the library lacks",
       [](MovieLibrary&, Movie& m) { m.layers[0].keyframes[0].ref = "nothing"; },
       "shows 'nothing', which the library lacks"},
  };
  for (const Case& c : cases) {
    MovieLibrary lib("lib", 24);
    lib.texture("spark", picture(16, 16), 8, 8);
    Movie m{"sparkMc", {{"l0", {}}}};
    Keyframe a, b;
    // This keyframe covers frames 0 to 4, so the next one is due at 0 + 5 = 5. Moving it to 6 in
    // the gap case leaves frame 5 without a keyframe.
    a.duration = 5;
    a.ref = b.ref = "spark";
    b.index = 5;
    b.alpha = 0;
    m.layers[0].keyframes = {a, b};
    c.spoil(lib, m);
    lib.movie(m);
    // Only archive() runs inside errorOf, so the refusal must come from there; movie() has to
    // accept the spoiled movie without throwing.
    std::string error = errorOf([&] { lib.archive(); });
    EXPECT_NE(error.find("movie library 'lib'"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ZipWriter, TheProjectsReaderReadsEveryEntryBackAndTheBytesRepeat) {
  ZipWriter zip;
  const std::string big(5000, 'a');
  zip.add("tables/关卡.xml", big);  // deflated, with a UTF-8 name
  zip.add("version", "2");          // stored: deflating would not shrink it
  zip.add("a.bin", std::vector<uint8_t>{0, 1, 2, 255});
  const auto bytes = zip.bytes();
  // The repeated letter alone is 5000 bytes, so the archive can stay below 1000 only if that entry
  // was really deflated.
  EXPECT_LT(bytes.size(), 1000u);
  auto entries = readZip(bytes);
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries["tables/关卡.xml"], big);
  EXPECT_EQ(entries["version"], "2");
  // The length is given because the content starts with a zero byte, at which a plain C string
  // would end.
  EXPECT_EQ(entries["a.bin"], std::string("\0\1\2\xff", 4));
  // Name order, whatever the order of adding: the first local header names "a.bin".
  EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 35), "a.bin");
  // The same entries added in another order must give identical bytes, so the order of the calls
  // cannot change a generated file.
  ZipWriter again;
  again.add("a.bin", std::vector<uint8_t>{0, 1, 2, 255});
  again.add("version", "2");
  again.add("tables/关卡.xml", big);
  EXPECT_EQ(again.bytes(), bytes);
  // A name can be added once, even if the second content differs, and the refusal comes from add
  // itself rather than from bytes().
  EXPECT_NE(errorOf([&] { again.add("version", "3"); }).find("'version' is added twice"),
            std::string::npos);
}

TEST(ArtManifest, NamesEachWayTheArtMissesIt) {
  // The process id keeps test runs side by side out of each other's folder. Ids are reused, so
  // anything left under this name is removed before the art is written.
  const fs::path root =
      fs::temp_directory_path() / ("assetgen_manifest_" + std::to_string(::getpid()));
  fs::remove_all(root);
  // checkArt is given the root and finds a package under art_ios/1x in a folder of the package's
  // name, the same layout as the generated assets.
  const fs::path folder = root / "art_ios/1x/pkg";
  fs::create_directories(folder);
  PackageBuilder p("pkg");
  p.image("img_btn", picture(100, 40));
  p.image("img_cover", picture(30, 30));
  // One frame and the label "normal" alone, while the manifest asks for two frames and also
  // "down": this clip gives two faults.
  ClipData look = oneFrame({place("img_btn", "img", 0, 0, "_look")});
  look.labels = {{"normal", 0, 0}};
  p.clip("mc_look", look);
  p.sprite("spr_inner", {place("img_btn", "img", 0, 0, "_deep")});
  // The positions make the faults. _okBtn spans x 0-100 and y -50 to -10, and _badge, placed
  // later, starts at 90, -40 and covers its corner. _wrap stands at 200 with a 40 high picture,
  // hence the 240 below the origin. _tip overlaps _noBtn in the same way, but action=_tip allows
  // it.
  p.sprite("spr_panel",
           {place("img_btn", "img", 0, -50, "_okBtn"), place("img_cover", "img", 90, -40, "_badge"),
            place("mc_look", "mc", 0, 100, "_boxMc"), place("spr_inner", "spr", 0, 200, "_wrap"),
            place("img_btn", "img", 200, 0, "cloud"), place("img_btn", "img", 300, -50, "_noBtn"),
            place("img_cover", "img", 390, -40, "_tip")});
  for (const auto& f : p.files()) {
    std::ofstream(folder / f.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
  }
  // A slash in a child name steps into a nested symbol: _deep is a child of _wrap, which makes it
  // 2 levels down where depth=1 is asked.
  const ArtManifest m = ArtManifest::parse(R"(
package pkg
symbol spr_panel spr above only-c-images
  child _okBtn img action
  child _noBtn img action=_tip
  child _boxMc mc labels=normal,down frames=2
  child _wrap/_deep img depth=1
  child _missing text
  absent _badge
symbol mc_look spr
symbol spr_gone spr
package nothing
)");
  std::vector<std::string> faults;
  for (const auto& f : checkArt(m, root)) faults.push_back(f.where + ": " + f.cause);
  const std::vector<std::string> expected = {
      "pkg spr_panel: reaches 240 below its origin; its art must stand above it",
      "pkg spr_panel cloud: an image name beginning with \"c\" opens a chapter",
      "pkg spr_panel _okBtn: is covered by '_badge' (img_cover)",
      "pkg spr_panel _boxMc: has 1 frames, not 2",
      "pkg spr_panel _boxMc: has no label down",
      "pkg spr_panel _wrap/_deep: lies 2 levels down, not 1",
      "pkg spr_panel _missing: missing",
      "pkg spr_panel _badge: must not be there",
      "pkg mc_look: is of kind mc, not spr",
      "pkg spr_gone: missing",
  };
  for (const auto& e : expected)
    EXPECT_NE(std::find(faults.begin(), faults.end(), e), faults.end()) << "not reported: " << e;
  // The exact count also catches faults that should not be reported, such as _tip over _noBtn. Ten
  // are spelled out and the eleventh, for the package "nothing", is matched by its beginning only.
  EXPECT_EQ(faults.size(), expected.size() + 1);  // and the missing package
  EXPECT_NE(std::find_if(faults.begin(), faults.end(),
                         [](const std::string& f) { return f.rfind("nothing: ", 0) == 0; }),
            faults.end());
  fs::remove_all(root);
}

// checkArt looks at what the manifest names, so a list that was read short would pass unnoticed;
// the fixed count guards against that. Each fault is added as its own failure, so one run shows
// them all.
TEST(GeneratedArt, EveryPackageHoldsWhatTheGameLooksUp) {
  const ArtManifest m = ArtManifest::load(kSource / "content/art/names.txt");
  EXPECT_EQ(m.packages.size(), 23u);
  for (const auto& f : checkArt(m, kAssets)) ADD_FAILURE() << f.where << ": " << f.cause;
}

TEST(GeneratedArt, EveryMovieLibraryLoadsAndEachMovieEndsFadedOut) {
  const ArtManifest m = ArtManifest::load(kSource / "content/art/names.txt");
  EXPECT_EQ(m.libraries.size(), 3u);
  for (const auto& lib : m.libraries) {
    SCOPED_TRACE(lib.file);
    auto entries = readZip(readBytes(kAssets / lib.file));
    EXPECT_EQ(entries["version"], "2");
    const Json doc = Json::parse(entries["library.json"]);
    EXPECT_GT(doc["frameRate"].get<double>(), 0);
    EXPECT_EQ(doc["textureGroups"][0]["scaleFactor"], 1);
    for (const Json& atlas : doc["textureGroups"][0]["atlases"])
      EXPECT_TRUE(entries.count(atlas["file"].get<std::string>())) << atlas["file"];
    // The pointers lead into doc, which is const and outlives the map, so they stay valid.
    std::map<std::string, const Json*> movies;
    for (const Json& movie : doc["movies"]) movies[movie["id"]] = &movie;
    // The library's own reader takes the document, and each movie has its frames.
    auto mold = reel::mold::LibraryMold::fromJSON(host::JSON::parse(entries["library.json"]));
    ASSERT_TRUE(mold);
    std::map<std::string, int> frames;
    // Movies are keyed by id. An id the mold lacks reads as 0 frames below and fails the check for
    // more than one.
    for (const auto& movie : mold->movies) frames[movie->id.value_or("")] = movie->frames();
    for (const auto& id : lib.movies) {
      // This must stop the test, because looking up an unknown id would insert a null pointer that
      // the layer loop then follows.
      ASSERT_TRUE(movies.count(id)) << id;
      EXPECT_GT(frames[id], 1) << id;
      for (const Json& layer : (*movies[id])["layers"]) {
        EXPECT_FALSE(layer.contains("flipbook")) << id;
        // A keyframe without an alpha counts as fully visible, so the last one of every layer has
        // to state 0 explicitly.
        EXPECT_EQ(layer["keyframes"].back().value("alpha", 1.0), 0.0) << id << " ends visible";
      }
    }
  }
}

// Compares the highest speaker number in the talk table with the frames of the portrait clip, so a
// talk added for a new speaker fails here until its portrait exists.
TEST(GeneratedArt, PortraitsForEverySpeakerOfTheTalks) {
  pugi::xml_document npc;
  ASSERT_TRUE(npc.load_file((kSource / "content/tables/npc.xml").c_str()));
  int highest = 0;
  for (pugi::xml_node t : npc.document_element().children())
    highest = std::max(highest, t.attribute("npc").as_int());
  const Json doc =
      Json::parse(inflatePackageData(readBytes(kAssets / "art_ios/1x/compoents/compoents.dat")));
  std::string clip;
  // Slot 9 of a child record is the instance name and slot 0 the symbol it shows; the symbol is
  // the key into the "mc" table.
  for (const Json& child : doc["spr"]["spr_npcTalk"])
    if (child[9] == "_myNpcMc") clip = child[0];
  // Without a clip name the lookup below would ask a const JSON object for a key it may not hold,
  // which is undefined behaviour in that library.
  ASSERT_FALSE(clip.empty());
  // Speaker k >= 2 shows frame k - 2.
  EXPECT_GE(static_cast<int>(doc["mc"][clip]["frames"].size()), highest - 1);
}

// Searches the source text rather than running it, so it sees names written out as literals; a
// name put together at run time does not match.
TEST(GeneratedArt, TheCodeAsksOnlyForListedNames) {
  const std::set<std::string> listed = ArtManifest::load(kSource / "content/art/names.txt").names();
  // Symbol names in quotes, and instance names handed to a child look-up.
  const std::regex symbol("\"((?:spr|mc|img|btn|s9|comp)_[A-Za-z0-9_]+)\"");
  // The white space after the bracket may include a line break, so a call wrapped before its
  // argument is still found.
  const std::regex child("getChildByName\\(\\s*\"([^\"]+)\"");
  for (const char* dir : {"src/com/quillmoth", "src/ui"}) {
    // A directory that does not exist is passed over, since the recursive iterator would throw on
    // it.
    if (!fs::exists(kSource / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      // The match iterators point into this string, so it has to live until both patterns have
      // been run over it.
      const std::string code{std::istreambuf_iterator<char>(in), {}};
      // Both patterns keep the bare name in group 1, which lets one loop serve them. They are
      // taken by pointer because the iterators refer to the regex and need it to stay alive.
      for (const std::regex* re : {&symbol, &child})
        for (auto it = std::sregex_iterator(code.begin(), code.end(), *re);
             it != std::sregex_iterator(); ++it)
          EXPECT_TRUE(listed.count((*it)[1].str()))
              << (*it)[1].str() << " in " << fs::relative(entry.path(), kSource).string()
              << " is not in content/art/names.txt";
    }
  }
}
