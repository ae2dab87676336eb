// One loaded symbol package: its kind tables (parsed from a zlib stream of UTF-8 JSON), the
// engine asset manager holding its textures, and its frame driver. It builds display objects
// from its symbols by name — sprites with their children, movie clips, images, nine-slice
// and shape images, text fields, components and particle systems — and steps its clips and
// particle systems at its frame rate.
//
// Ownership: the package owns its tables, driver and particle-configuration cache; the asset
// manager is shared and released only by dispose(true). Built objects belong to the caller;
// clips and particle systems keep the package alive while they exist.
//
// Bad data: the constructor refuses bytes that are not a zlib stream, inflate past 64 MiB,
// are not UTF-8 JSON or whose top level or kind tables are not objects, with an Error naming
// the fault. A failed create throws to the caller and leaves the package usable.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/display/Sprite.h"
#include "engine/utils/AssetManager.h"
#include "host/core/Array.h"
#include "host/core/PlainObject.h"
#include "host/core/XML.h"
#include "host/utils/ByteArray.h"

namespace engine::text {
class TextField;
}

namespace tovan::engine::sym {

class SymUpdateManager;
namespace display {
class SymSprite;
class SymMovieClip;
class SymImage;
class SymScale9Image;
class SymShapeImage;
class SymParticleSyetem;
class SymButton;
}  // namespace display

class Sym : public host::Object {
 public:
  static constexpr const char* dataKey_Sprite = "spr";
  static constexpr const char* dataKey_Image = "img";
  static constexpr const char* dataKey_MovieClip = "mc";
  static constexpr const char* dataKey_TextField = "text";
  static constexpr const char* dataKey_Button = "btn";
  static constexpr const char* dataKey_Scale9 = "s9";
  static constexpr const char* dataKey_ShapeImg = "shapeImg";
  static constexpr const char* dataKey_Component = "comp";
  static constexpr const char* dataKey_Particle = "particle";
  static constexpr const char* dataKey_BDClip = "bdc";
  static constexpr double ANGLE_TO_RADIAN = 0.017453292519943295;
  // The largest inflated package document accepted.
  static constexpr uint32_t MAX_DATA_LENGTH = 64u << 20;
  static constexpr int MAX_NESTING = 64;

  // The first call remembers the sprite whose "enterFrame" drives every package; later calls
  // change nothing.
  static void init(const host::Ref<::engine::display::Sprite>& engineRoot);
  static ::engine::display::Sprite* engineRoot();
  static bool isInit();
  static void resetForTests();

  // Throws "要使用Sym，请先调用Sym.init" before init. The caller's bytes are left as they were.
  Sym(const host::Ref<host::utils::ByteArray>& symData,
      const host::Ref<::engine::utils::AssetManager>& assets, int fps = 24);
  ~Sym() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // "bilinear"; given to every image createImage builds.
  std::string textureSmoothing = "bilinear";

  // Whether `kind` is one of the ten kind keys the factory builds.
  static bool isKind(std::string_view kind);

  const host::Ref<host::PlainObject>& symData() const { return _symDatas; }
  const host::Ref<::engine::utils::AssetManager>& assets() const { return _assets; }
  SymUpdateManager* symUpdateManager() const { return _symUpdateManager.get(); }
  int fps() const;
  // The tick length becomes (1000 / value) × 0.001 s and the driver's gate restarts.
  void setFps(int value);
  double passedTime() const { return _passedTime; }

  // Builds the kind's symbol with `data` as its placing record (null when built directly);
  // undefined for a kind that is not one of the ten. Symbols nested deeper than
  // MAX_NESTING (a symbol placed inside itself) are refused with an Error.
  host::Value createByKind(std::string_view kind, std::string_view name,
                           const host::Ref<host::Array>& data = nullptr);
  // The first kind table holding the name builds it (no data); null when none does.
  host::Ref<::engine::display::DisplayObject> createDisplayObject(std::string_view name);

  bool hasSprite(std::string_view name) const;
  bool hasMovieClip(std::string_view name) const;  // "mc" or "bdc"
  bool hasImage(std::string_view name) const;
  bool hasButton(std::string_view name) const;
  bool hasS9Image(std::string_view name) const;
  bool hasShapeImage(std::string_view name) const;
  bool hasComponent(std::string_view name) const;
  bool hasParticle(std::string_view name) const;

  host::Ref<display::SymSprite> createSprite(std::string_view name,
                                             const host::Ref<host::Array>& data = nullptr,
                                             const host::Ref<host::Array>& sprData = nullptr);
  host::Ref<display::SymMovieClip> createMovieClip(std::string_view name,
                                                   const host::Ref<host::Array>& data = nullptr);
  host::Ref<display::SymImage> createImage(std::string_view name,
                                           const host::Ref<host::Array>& data = nullptr);
  // A button whose skin is the sprite of the symbol's child records, without caption.
  host::Ref<display::SymButton> createButton(std::string_view name,
                                             const host::Ref<host::Array>& data = nullptr);
  host::Ref<display::SymScale9Image> createS9Image(std::string_view name,
                                                   const host::Ref<host::Array>& data = nullptr);
  host::Ref<display::SymShapeImage> createShapeImage(std::string_view name,
                                                     const host::Ref<host::Array>& data = nullptr);
  host::Ref<::engine::text::TextField> createTextField(
      std::string_view name, const host::Ref<host::Array>& data = nullptr);
  // A component control when a class is registered for the name, else the content sprite.
  host::Value createComponent(std::string_view name, const host::Ref<host::Array>& data = nullptr);
  host::Ref<display::SymParticleSyetem> createParticle(
      std::string_view name, const host::Ref<host::Array>& data = nullptr);

  // Adds another document's symbols; a name already present is replaced for later builds,
  // a kind table the package lacks is created.
  void mergerSymData(const host::Ref<host::PlainObject>& symData);
  void mergerSymDataBytes(const host::Ref<host::utils::ByteArray>& symDataBytes);

  // Disposes the driver and, with disposeAssets, purges the asset manager; built objects are
  // left alone. A second call does nothing.
  void dispose(bool disposeAssets = false);

  // internal:
  // Inflates and parses package bytes, throwing the package's Error on any fault.
  static host::Ref<host::PlainObject> parseSymData(const host::utils::ByteArray& bytes);

 private:
  // The kind table, or an Error when the package has none.
  host::PlainObject& table(std::string_view kind) const;
  bool has(std::string_view kind, std::string_view name) const;
  // The record of the name in the kind table, or an Error naming both.
  host::Value record(std::string_view kind, std::string_view name) const;
  host::Ref<::engine::textures::Texture> texture(std::string_view textureName,
                                                 std::string_view symbolName) const;
  void checkLive() const;

  host::Ref<::engine::utils::AssetManager> _assets;
  host::Ref<host::PlainObject> _symDatas;
  host::Ref<SymUpdateManager> _symUpdateManager;
  double _passedTime;
  int _buildDepth = 0;  // symbols being built inside one another
  std::map<std::string, host::Ref<host::XML>, std::less<>> _particleXML;
};

}  // namespace tovan::engine::sym
