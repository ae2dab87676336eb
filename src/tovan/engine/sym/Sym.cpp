/*
 * Turns a compressed JSON document into display objects. The constructor parses it into one table
 * per kind; the create methods look up a symbol's record there, build the object and then apply
 * the optional placing record, a list read by field index. createByKind is the hub: sprites and
 * clips build their children through it, which is why nesting is counted there. init has to run
 * before the first package is constructed. After dispose the tables are gone, and look-ups and
 * builds throw through checkLive.
 */
#include "tovan/engine/sym/Sym.h"

#include <string>

#include "engine/filters/FragmentFilter.h"
#include "engine/text/TextField.h"
#include "engine/textures/Texture.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/JSON.h"
#include "host/core/RuntimeErrors.h"
#include "tovan/engine/sym/SymRecord.h"
#include "tovan/engine/sym/SymUpdateManager.h"
#include "tovan/engine/sym/blendmode/SymBlendMode.h"
#include "tovan/engine/sym/components/ComponentConfig.h"
#include "tovan/engine/sym/components/ISymComponent.h"
#include "tovan/engine/sym/display/SymButton.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymParticleSyetem.h"
#include "tovan/engine/sym/display/SymScale9Image.h"
#include "tovan/engine/sym/display/SymShapeImage.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "tovan/engine/sym/filter/SymFilter.h"

namespace tovan::engine::sym {

namespace {

using ::engine::display::DisplayObject;
using host::Array;
using host::Ref;
using host::Value;
using record::at;
using record::number;
using record::quoted;
using record::text;

// Shared by all packages. isInit is a flag of its own, so that the first init call counts even
// when its root is null.
struct Statics {
  Ref<::engine::display::Sprite> engineRoot;
  bool isInit = false;
};
Statics& statics() {
  static Statics s;
  return s;
}

// The order matters: createDisplayObject tries the kinds from first to last, so a name held by
// both "spr" and "img" gives the sprite.
constexpr std::string_view kKinds[] = {
    Sym::dataKey_Sprite,   Sym::dataKey_Image,  Sym::dataKey_MovieClip, Sym::dataKey_TextField,
    Sym::dataKey_Button,   Sym::dataKey_Scale9, Sym::dataKey_ShapeImg,  Sym::dataKey_Component,
    Sym::dataKey_Particle, Sym::dataKey_BDClip};

[[noreturn]] void fail(const std::string& what) { throw host::Error("Symbol package: " + what); }

// Filter dX and blend mode dY of a placing record.
void applyLook(DisplayObject& object, const Array* d, uint32_t filterIndex, uint32_t blendIndex) {
  // No placing record means the object was built directly and keeps its default look. The two
  // indexes vary because the fields from 10 on depend on the kind: 10 and 11 for sprites, images,
  // clips and buttons, 12 and 13 where a size comes first, 11 and 12 for components.
  if (!d) return;
  object.setFilter(filter::SymFilter::createFilter(at(d, filterIndex)));
  blendmode::SymBlendMode::setBlendMode(&object, at(d, blendIndex).toString());
}

}  // namespace

// --- Runtime set-up ----------------------------------------------------------------------------

void Sym::init(const Ref<::engine::display::Sprite>& engineRoot) {
  Statics& s = statics();
  if (s.isInit) return;
  s.isInit = true;
  s.engineRoot = engineRoot;
}

::engine::display::Sprite* Sym::engineRoot() { return statics().engineRoot.get(); }
bool Sym::isInit() { return statics().isInit; }
void Sym::resetForTests() { statics() = Statics{}; }

bool Sym::isKind(std::string_view kind) {
  for (std::string_view k : kKinds) {
    if (k == kind) return true;
  }
  return false;
}

// --- Construction ------------------------------------------------------------------------------

Ref<host::PlainObject> Sym::parseSymData(const host::utils::ByteArray& bytes) {
  if (bytes.length() == 0) fail("not a zlib stream (no data)");
  // The caller's buffer stays compressed: inflate a copy, released at the end of the scope.
  host::utils::ByteArray copy(bytes.bytes());
  try {
    copy.uncompress(host::utils::CompressionAlgorithm::ZLIB, MAX_DATA_LENGTH);
  } catch (const host::Error& e) {
    // The size limit is told from other inflate errors by the word "exceeds" in the host's
    // message. If that wording changes, an oversized package is reported as not being a zlib
    // stream.
    if (e.message().find("exceeds") != std::string::npos) {
      fail("inflated data exceeds 64 MiB");
    }
    fail("not a zlib stream");
  }
  Value document;
  try {
    // The view borrows the bytes of the copy, so the copy may be cleared only once parsing has
    // finished.
    document = host::JSON::parse(
        std::string_view(reinterpret_cast<const char*>(copy.data()), copy.length()));
  } catch (const host::Error& e) {
    fail("not UTF-8 JSON (" + e.message() + ")");
  }
  copy.clear();
  auto tables = document.as<host::PlainObject>();
  if (!tables) fail("top level is not an object");
  // A missing kind table passes here and fails later, when a symbol of that kind is looked up. A
  // table that is present must be an object: {"spr": {}} is accepted, {"spr": 5} is refused.
  for (std::string_view kind : kKinds) {
    if (tables->has(kind) && !tables->get(kind).as<host::PlainObject>()) {
      fail("kind table " + quoted(kind) + " is not an object");
    }
  }
  return tables;
}

Sym::Sym(const Ref<host::utils::ByteArray>& symData,
         const Ref<::engine::utils::AssetManager>& assets, int fps) {
  if (!statics().isInit) throw host::Error("要使用Sym，请先调用Sym.init", 0);
  if (!symData) fail("no data");
  _symDatas = parseSymData(*symData);
  _assets = assets;
  _symUpdateManager = host::make<SymUpdateManager>(fps, statics().engineRoot);
  // Length of one tick in seconds; 24 frames a second give about 0.041667. The steps follow the
  // same order as in FPSUtil, so that rounding yields the same double for a positive rate.
  _passedTime = (1000.0 / fps) * 0.001;
}

// Defined here, where SymUpdateManager is a complete type; the header merely declares it.
Sym::~Sym() = default;

const host::ClassInfo& Sym::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym::Sym", &Object::staticClassInfo());
  return info;
}
const host::ClassInfo& Sym::classInfo() const { return staticClassInfo(); }

int Sym::fps() const { return host::notNull(_symUpdateManager.get())->fps(); }

void Sym::setFps(int value) {
  _passedTime = (1000.0 / value) * 0.001;
  host::notNull(_symUpdateManager.get())->setFps(value);
}

// --- Look-ups ----------------------------------------------------------------------------------

void Sym::checkLive() const {
  // The constructor always sets the tables, so null means that dispose has run.
  if (!_symDatas) throw host::runtime_errors::nullReference();
}

// The reference is borrowed from the package's tables. Don't keep it across a dispose or anything
// else that could replace the table.
host::PlainObject& Sym::table(std::string_view kind) const {
  checkLive();
  auto t = _symDatas->get(kind).as<host::PlainObject>();
  if (!t) fail("no kind table " + quoted(kind));
  return *t;
}

// A name stored as null counts as absent. A missing kind table is an Error rather than false.
bool Sym::has(std::string_view kind, std::string_view name) const {
  return !table(kind).get(name).isNullish();
}

Value Sym::record(std::string_view kind, std::string_view name) const {
  Value r = table(kind).get(name);
  if (r.isNullish()) fail("no " + quoted(kind) + " symbol " + quoted(name));
  return r;
}

Ref<::engine::textures::Texture> Sym::texture(std::string_view textureName,
                                              std::string_view symbolName) const {
  // A package without an asset manager fails just like one whose manager lacks the texture. The
  // message names the symbol, which for a particle system can differ from the texture's name.
  Ref<::engine::textures::Texture> t = _assets ? _assets->getTexture(textureName) : nullptr;
  if (!t) throw host::Error("Texture \"" + std::string(symbolName) + "\" not exist");
  return t;
}

bool Sym::hasSprite(std::string_view name) const { return has(dataKey_Sprite, name); }
bool Sym::hasMovieClip(std::string_view name) const {
  return has(dataKey_MovieClip, name) || has(dataKey_BDClip, name);
}
bool Sym::hasImage(std::string_view name) const { return has(dataKey_Image, name); }
bool Sym::hasButton(std::string_view name) const { return has(dataKey_Button, name); }
bool Sym::hasS9Image(std::string_view name) const { return has(dataKey_Scale9, name); }
bool Sym::hasShapeImage(std::string_view name) const { return has(dataKey_ShapeImg, name); }
bool Sym::hasComponent(std::string_view name) const { return has(dataKey_Component, name); }
bool Sym::hasParticle(std::string_view name) const { return has(dataKey_Particle, name); }

// --- Factory -----------------------------------------------------------------------------------

Value Sym::createByKind(std::string_view kind, std::string_view name, const Ref<Array>& data) {
  // Counts this build for as long as the scope lasts. The destructor also runs on a throw, so a
  // failed build, including one refused just below, leaves the counter as it found it. With a
  // limit of 64, the 64th nested call still builds and the 65th throws.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(++d) {}
    ~Depth() { --depth; }
  } depth(_buildDepth);
  if (_buildDepth > MAX_NESTING) {
    fail("symbol " + quoted(name) + " nests deeper than " + std::to_string(MAX_NESTING) +
         " levels");
  }
  if (kind == dataKey_Sprite) return Value(createSprite(name, data));
  if (kind == dataKey_Image) return Value(createImage(name, data));
  if (kind == dataKey_MovieClip || kind == dataKey_BDClip)
    return Value(createMovieClip(name, data));
  if (kind == dataKey_TextField) return Value(createTextField(name, data));
  if (kind == dataKey_Button) return Value(createButton(name, data));
  if (kind == dataKey_Scale9) return Value(createS9Image(name, data));
  if (kind == dataKey_ShapeImg) return Value(createShapeImage(name, data));
  // Already a Value, since a component need not be a display object.
  if (kind == dataKey_Component) return createComponent(name, data);
  if (kind == dataKey_Particle) return Value(createParticle(name, data));
  return Value();
}

Ref<DisplayObject> Sym::createDisplayObject(std::string_view name) {
  for (std::string_view kind : kKinds) {
    // Checked on each round because the tables are read again after a build, which may have run
    // component code.
    checkLive();
    auto t = _symDatas->get(kind).as<host::PlainObject>();
    if (!t || t->get(name).isNullish()) continue;
    Value built = createByKind(kind, name);
    // A component that is not a display object doesn't end the search; the next kind holding the
    // name gets its turn.
    if (auto object = built.as<DisplayObject>()) return object;
  }
  return nullptr;
}

Ref<display::SymSprite> Sym::createSprite(std::string_view name, const Ref<Array>& data,
                                          const Ref<Array>& sprData) {
  checkLive();
  // Buttons and components pass their own child list, which bypasses the "spr" table. The name
  // then serves just as the class link.
  Ref<Array> children = sprData;
  if (!children) {
    children = record(dataKey_Sprite, name).as<Array>();
    if (!children) fail(quoted(dataKey_Sprite) + " symbol " + quoted(name) + " is not a list");
  }
  auto sprite = host::make<display::SymSprite>();
  try {
    for (uint32_t i = 0; i < children->length(); ++i) {
      Ref<Array> r = children->at(i).as<Array>();
      // Fields of a child record: 0 symbol name, 1 kind, 2 and 3 position, 4 and 5 scale, 6 and 7
      // skew, 8 alpha, 9 instance name; those from 10 on depend on the kind. A record of an
      // unknown kind is skipped without an error.
      const std::string kind = text(r.get(), 1);
      if (!isKind(kind)) continue;
      Value child = createByKind(kind, text(r.get(), 0), r);
      const std::string childName = text(r.get(), 9);
      if (auto object = child.as<DisplayObject>()) {
        object->setName(childName);
        object->setX(number(r.get(), 2, 0));
        object->setY(number(r.get(), 3, 0));
        // These two kinds were already sized from fields 10 and 11 when they were created, so the
        // record's scale is not applied on top.
        if (kind != dataKey_Scale9 && kind != dataKey_ShapeImg) {
          object->setScaleX(number(r.get(), 4, 1));
          object->setScaleY(number(r.get(), 5, 1));
        }
        // Skews are stored in degrees and set in radians: 90 becomes about 1.5708.
        object->setSkewX(number(r.get(), 6, 0) * ANGLE_TO_RADIAN);
        object->setSkewY(number(r.get(), 7, 0) * ANGLE_TO_RADIAN);
        object->setAlpha(number(r.get(), 8, 1));
        // An object can be both a display object and a component. Its field 10 holds the editable
        // properties, which is why the look of a component starts at 11.
        if (auto component = child.as<components::ISymComponent>()) {
          Value props = at(r.get(), 10);
          if (!props.isNullish()) component->setEditableProperties(props);
        }
        // Added in record order, so later records lie above earlier ones.
        sprite->addChild(object);
      } else if (auto component = child.as<components::ISymComponent>()) {
        // Without a display object there is nothing to place: the component gets its name and goes
        // to the sprite's component list instead of its children.
        component->setName(childName);
        sprite->addComponent(component);
      }
    }
  } catch (...) {
    // No partly built sprite: its clips and particle systems leave the frame driver.
    sprite->dispose();
    throw;
  }
  // This record places the sprite itself, unlike the child records in the loop. Its position and
  // scale are set by the parent that asked for the build.
  applyLook(*sprite, data.get(), 10, 11);
  sprite->spriteData = children;
  sprite->data = data;
  sprite->classLink = std::string(name);
  return sprite;
}

Ref<display::SymMovieClip> Sym::createMovieClip(std::string_view name, const Ref<Array>& data) {
  checkLive();
  Value rec = table(dataKey_MovieClip).get(name);
  // "mc" wins when both tables hold the name. A miss in both ends in record's Error, which names
  // "bdc".
  if (rec.isNullish()) rec = record(dataKey_BDClip, name);
  auto clipData = rec.as<host::PlainObject>();
  if (!clipData) fail("clip " + quoted(name) + " is not an object");

  display::SymMovieClip::Pool pool;
  // Builds the clip's instances ahead of time. An objCount entry lists a kind and a number, so
  // "hero": ["spr", 3] puts three sprites under "hero".
  try {
    if (auto counts = clipData->get("objCount").as<host::PlainObject>()) {
      for (const std::string& symbol : counts->keys()) {
        Ref<Array> entry = counts->get(symbol).as<Array>();
        const std::string kind = text(entry.get(), 0);
        const double n = number(entry.get(), 1, 0);
        // Tested before the first instance of this symbol is built, so an excessive count costs no
        // work on it.
        if (n > display::SymMovieClip::MAX_INSTANCES) {
          fail("clip " + quoted(name) + " asks for " + host::numberToString(n) + " instances of " +
               quoted(symbol));
        }
        // The entry is made before the kind is tested, so a symbol of unknown kind stays in the
        // pool with no instances. Instances go straight into the pool so that the catch block
        // finds those built before a failure.
        auto& members = pool.emplace_back(symbol, std::vector<Ref<DisplayObject>>()).second;
        if (!isKind(kind)) continue;
        for (int i = 0; i < static_cast<int>(n); ++i) {
          // A build that gives no display object leaves a null member, hence the null test during
          // clean-up. A fractional count is cut: 2.9 builds two.
          members.push_back(createByKind(kind, symbol).as<DisplayObject>());
        }
      }
    }
  } catch (...) {
    // No clip has taken the pool yet, so the instances must be disposed here or their own clips
    // and particle systems would stay with the frame driver.
    for (auto& [symbol, members] : pool) {
      for (auto& member : members) {
        if (member) member->dispose();
      }
    }
    throw;
  }
  Value frames = clipData->get("frames");
  auto clip = host::make<display::SymMovieClip>(
      frames.as<Array>(), clipData->get("labels").as<Array>(), std::move(pool), Ref<Sym>(this),
      clipData->get("frameEvents").as<host::PlainObject>(), name);
  clip->setLoop(clipData->get("loop").toBoolean());
  applyLook(*clip, data.get(), 10, 11);
  clip->classLink = std::string(name);
  return clip;
}

Ref<display::SymImage> Sym::createImage(std::string_view name, const Ref<Array>& data) {
  checkLive();
  Ref<::engine::textures::Texture> t = texture(name, name);
  Ref<Array> pivot = record(dataKey_Image, name).as<Array>();
  auto image = host::make<display::SymImage>(t);
  image->setSmoothing(textureSmoothing);
  // The image's record is its pivot, x then y; the position set by a parent sprite refers to that
  // point.
  image->setPivotX(number(pivot.get(), 0, 0));
  image->setPivotY(number(pivot.get(), 1, 0));
  applyLook(*image, data.get(), 10, 11);
  image->classLink = std::string(name);
  return image;
}

Ref<display::SymButton> Sym::createButton(std::string_view name, const Ref<Array>& data) {
  checkLive();
  Ref<Array> children = record(dataKey_Button, name).as<Array>();
  if (!children) fail(quoted(dataKey_Button) + " symbol " + quoted(name) + " is not a list");
  // The inner sprite gets no placing record, so filter and blend mode are applied once, to the
  // button, which also carries the symbol's name.
  auto button = host::make<display::SymButton>(createSprite("", nullptr, children));
  applyLook(*button, data.get(), 10, 11);
  button->classLink = std::string(name);
  return button;
}

Ref<display::SymScale9Image> Sym::createS9Image(std::string_view name, const Ref<Array>& data) {
  checkLive();
  Ref<Array> grid = record(dataKey_Scale9, name).as<Array>();
  host::geom::Rectangle rect(number(grid.get(), 0, 0), number(grid.get(), 1, 0),
                             number(grid.get(), 2, 0), number(grid.get(), 3, 0));
  // Unlike createImage, a missing texture is no Error here: null is handed to the image. The
  // record gives the inner grid as x, y, width and height.
  auto image = host::make<display::SymScale9Image>(_assets ? _assets->getTexture(name) : nullptr,
                                                   rect, name);
  if (data) {
    // A missing size field falls back to the image's present size. Fields 10 and 11 are taken by
    // the size, so the look moves to 12 and 13.
    image->setWidth(number(data.get(), 10, image->width()));
    image->setHeight(number(data.get(), 11, image->height()));
  }
  applyLook(*image, data.get(), 12, 13);
  image->classLink = std::string(name);
  return image;
}

Ref<display::SymShapeImage> Sym::createShapeImage(std::string_view name, const Ref<Array>& data) {
  checkLive();
  has(dataKey_ShapeImg, name);  // the table must exist; the record itself is not read
  auto image = host::make<display::SymShapeImage>(_assets ? _assets->getTexture(name) : nullptr);
  if (data) image->setSize(number(data.get(), 10, 0), number(data.get(), 11, 0));
  applyLook(*image, data.get(), 12, 13);
  image->classLink = std::string(name);
  return image;
}

// Reads no kind table, so a text field can be built under any name while the package is live; its
// whole content comes from the placing record.
Ref<::engine::text::TextField> Sym::createTextField(std::string_view, const Ref<Array>& data) {
  checkLive();
  auto field = host::make<::engine::text::TextField>(2, 2, "", "Verdana", 12, 0, false);
  if (!data) return field;
  const Array* d = data.get();
  field->setWidth(number(d, 10, 2));
  field->setHeight(number(d, 11, 2));
  // Font name and alignment are set just when the record has them; otherwise the field keeps those
  // it was constructed with.
  if (!at(d, 12).isNullish()) field->setFontName(text(d, 12));
  field->setColor(host::toUint32(number(d, 13, 0)));
  field->setFontSize(number(d, 14, 12));
  if (!at(d, 15).isNullish()) field->setHAlign(text(d, 15));
  field->setItalic(at(d, 16).toBoolean());
  field->setBold(at(d, 17).toBoolean());
  field->setText(text(d, 18));
  // Text fields take a list of native filters instead of the single display filter that applyLook
  // sets, so the blend mode is set on its own below.
  if (auto filters = filter::SymFilter::createTextFieldFilter(at(d, 19))) {
    field->setNativeFilters(filters);
  }
  blendmode::SymBlendMode::setBlendMode(field.get(), at(d, 20).toString());
  return field;
}

Value Sym::createComponent(std::string_view name, const Ref<Array>& data) {
  checkLive();
  Ref<Array> content = record(dataKey_Component, name).as<Array>();
  if (!content) fail(quoted(dataKey_Component) + " symbol " + quoted(name) + " is not a list");
  // The content sprite takes no look of its own from the placing record, whose fields from
  // 10 on are the component's.
  Ref<display::SymSprite> sprite = createSprite(name, nullptr, content);
  sprite->data = data;
  const host::ClassInfo* cls = components::ComponentConfig::currentGetComponentClass(name);
  // No component class is registered for the name: the content sprite stands for it.
  if (!cls) return Value(sprite);
  Ref<host::Object> made = cls->newInstance();
  // The cast finds the component side of the new object, while made still holds it. On a mismatch
  // the content sprite is disposed, since no component will take it over.
  Ref<components::ISymComponent> component(dynamic_cast<components::ISymComponent*>(made.get()));
  if (!component) {
    sprite->dispose();
    fail("component class " + cls->qualifiedName() + " of " + quoted(name) +
         " is not a symbol component");
  }
  component->initialization(sprite);
  // Filter and blend mode need a display object; a component that is none goes without them.
  if (auto* object = dynamic_cast<DisplayObject*>(component.get())) {
    applyLook(*object, data.get(), 11, 12);
  }
  return Value(component);
}

Ref<display::SymParticleSyetem> Sym::createParticle(std::string_view name, const Ref<Array>&) {
  checkLive();
  Ref<Array> rec = record(dataKey_Particle, name).as<Array>();
  // Field 0 is the configuration's XML text, field 1 the texture name. The texture is fetched on
  // each build, even when the configuration is cached.
  Ref<::engine::textures::Texture> t = texture(text(rec.get(), 1), name);
  auto cached = _particleXML.find(name);
  Ref<host::XML> config;
  if (cached != _particleXML.end()) {
    config = cached->second;
  } else {
    // Parsed once per symbol name and shared by later systems. A parse that throws stores nothing,
    // so the next build tries again.
    config = host::XML::parse(text(rec.get(), 0));
    _particleXML.emplace(std::string(name), config);
  }
  auto system = host::make<display::SymParticleSyetem>(*config, t, Ref<Sym>(this));
  system->classLink = std::string(name);
  return system;
}

// --- Merging and disposal ----------------------------------------------------------------------

void Sym::mergerSymData(const Ref<host::PlainObject>& symData) {
  checkLive();
  if (!symData) return;
  for (const std::string& kind : symData->keys()) {
    auto other = symData->get(kind).as<host::PlainObject>();
    // The caller's document may not have passed parseSymData, so an entry that is not an object is
    // skipped rather than refused.
    if (!other) continue;
    auto mine = _symDatas->get(kind).as<host::PlainObject>();
    if (!mine) {
      mine = host::make<host::PlainObject>();
      _symDatas->set(kind, Value(mine));
    }
    // Merges name by name instead of swapping the table: {a, b} merged with {b, c} keeps a, takes
    // the new b and gains c.
    for (const std::string& name : other->keys()) mine->set(name, other->get(name));
  }
}

void Sym::mergerSymDataBytes(const Ref<host::utils::ByteArray>& symDataBytes) {
  checkLive();
  if (!symDataBytes) fail("no data");
  // Parsing finishes before the merge starts, so refused bytes leave the tables as they were.
  mergerSymData(parseSymData(*symDataBytes));
}

void Sym::dispose(bool disposeAssets) {
  // The driver doubles as the mark of a live package: it is set by the constructor and cleared
  // last below.
  if (!_symUpdateManager) return;
  _symUpdateManager->dispose();
  // The manager is shared, so its textures are released just on request, and before the reference
  // to it is dropped.
  if (disposeAssets && _assets) {
    _assets->purge();
    _assets->clearRuntimeLoadTexture();
  }
  _assets = nullptr;
  _symDatas = nullptr;
  _symUpdateManager = nullptr;
}

}  // namespace tovan::engine::sym
