// Sections: registries; queueing and naming; the queue run; processing one asset; loading one
// raw asset; restoring textures; single-texture loading.
#include "engine/utils/AssetManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/events/Event.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/TextField.h"
#include "engine/textures/ConcreteTexture.h"
#include "engine/textures/CtfData.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureAtlas.h"
#include "engine/utils/SystemUtil.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/ClassRegistry.h"
#include "host/core/Error.h"
#include "host/core/JSON.h"
#include "host/core/RegExp.h"
#include "host/core/Trace.h"
#include "host/core/Utf16.h"
#include "host/core/XML.h"
#include "host/core/decodeURI.h"
#include "host/display/Bitmap.h"
#include "host/display/BitmapData.h"
#include "host/display/Loader.h"
#include "host/events/ErrorEvent.h"
#include "host/events/ProgressEvent.h"
#include "host/filesystem/File.h"
#include "host/gpu/GpuContext.h"
#include "host/media/Sound.h"
#include "host/media/SoundChannel.h"
#include "host/net/FileReference.h"
#include "host/net/URLLoader.h"
#include "host/net/URLRequest.h"
#include "host/runtime/RunLoop.h"
#include "host/system/LoaderContext.h"
#include "host/system/System.h"
#include "host/utils/ByteArray.h"

namespace engine::utils {

using host::Ref;
using host::Value;
using textures::Texture;
using textures::TextureAtlas;

// The state of one loadQueue call.
struct AssetManager::Run {
  // Set by endRun(), both when a run is purged and when it ends normally. Callbacks that arrive
  // late test it before they touch the run or report progress.
  bool canceled = false;
  host::Function onProgress;
  // Atlas and font documents wait here until all assets of the run are in, because the textures
  // they refer to may arrive after them.
  std::vector<Ref<host::XML>> xmls;
  // A copy of the queue taken at the start, so entries added during the run belong to the next
  // loadQueue call.
  std::vector<QueueEntry> assetInfos;
  // One value from 0 to 1 per entry, at the same index as in assetInfos.
  std::vector<double> assetProgress;
  // Entries that are not finished yet. It counts down and decides when the XML stage starts, while
  // assetIndex counts up and picks the next entry to start. The two differ by the loads in flight.
  size_t assetCount = 0;
  size_t assetIndex = 0;
};

// One raw asset being loaded and processed.
struct AssetManager::Job {
  // Set by purgeQueue(). A load already under way is not stopped; its result is dropped when it
  // reaches process().
  bool canceled = false;
  std::string name;
  // Needed beyond the first load, since the restore callback of a texture reads the same source
  // again.
  Value rawAsset;
  Ref<textures::TextureOptions> options;
  std::shared_ptr<Run> run;
  // Tells the run that this entry is done, whether it gave an asset or failed. A path that left it
  // uncalled would keep the run from reaching its XML stage.
  std::function<void()> onComplete;
};

// One loadTexture request.
struct AssetManager::TextureRequest {
  std::string path;
  host::Function callBack;
  bool isCache = true;
  // The key in the runtime texture cache, derived from the path by getName().
  std::string name;
  std::string extension;
};

namespace {

// Group 1 is the base name and group 2 the extension. The first group is lazy but the match must
// reach the end of the text, so only the last dot splits: "img/a.b.png?v=2" gives "a.b" and "png".
// A text ending in a slash, such as "img/", does not match.
host::RegExp& nameRegex() {
  static const Ref<host::RegExp> regex =
      host::make<host::RegExp>(R"(([^\?\/\\]+?)(?:\.([\w\-]+))?(?:\?.*)?$)");
  return *regex;
}

// Changes ASCII letters only and does not depend on the locale; the bytes of other UTF-8
// characters pass through unchanged.
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

bool lessCaseInsensitive(const std::string& a, const std::string& b) {
  return lowerCase(a) < lowerCase(b);
}

// Collects the keys that start with the prefix; an empty prefix takes all of them. Names already
// in result are kept and sorted together with the new ones, and the merged list is both written
// back and returned.
template <class Map>
std::vector<std::string> dictionaryKeys(const Map& dictionary, std::string_view prefix,
                                        std::vector<std::string>* result) {
  std::vector<std::string> keys = result ? *result : std::vector<std::string>();
  for (const auto& entry : dictionary)
    if (entry.first.compare(0, prefix.size(), prefix) == 0) keys.push_back(entry.first);
  // Names that differ only in case compare as equal, and the stable sort leaves them in the order
  // they were collected.
  std::stable_sort(keys.begin(), keys.end(), lessCaseInsensitive);
  if (result) *result = keys;
  return keys;
}

// The raw asset as a URL text: the string, or the request's URL; nothing for other objects.
const std::string* urlOf(const Value& rawAsset, std::string& storage) {
  // The returned pointer refers either to the string inside rawAsset or to storage, so both must
  // outlive its use.
  if (const std::string* text = rawAsset.stringPointer()) return text;
  if (auto request = rawAsset.as<host::net::URLRequest>()) {
    storage = request->url();
    return &storage;
  }
  return nullptr;
}

}  // namespace

AssetManager::AssetManager(double scaleFactor, bool useMipmaps)
    : mDefaultTextureOptions(
          host::make<textures::TextureOptions>(scaleFactor, useMipmaps, "bgra", false)) {}

// Canceling the timers keeps steps that were scheduled but have not run from firing after the
// manager is gone.
AssetManager::~AssetManager() {
  for (uint32_t id : mTimers) host::runtime::RunLoop::cancel(id);
}

const host::ClassInfo& AssetManager::staticClassInfo() {
  static const host::ClassInfo info("engine.utils::AssetManager",
                                    &events::EventDispatcher::staticClassInfo());
  return info;
}
const host::ClassInfo& AssetManager::classInfo() const { return staticClassInfo(); }

void AssetManager::log(std::string_view message) const {
  if (mVerbose) host::traceLine("[AssetManager] " + std::string(message));
}

// Runs a step from the run loop about one millisecond later. The callback is built before
// schedule() returns the timer's id, so the id sits in a shared box that is filled afterwards and
// read when the timer fires.
void AssetManager::after1ms(std::function<void()> step) {
  // The step goes with the manager: a manager that is gone runs nothing.
  auto id = std::make_shared<uint32_t>(0);
  *id = host::runtime::RunLoop::schedule(
      host::runtime::RunLoop::now() + 1,
      [self = host::Weak<AssetManager>(this), step = std::move(step), id] {
        AssetManager* manager = self.get();
        if (!manager) return;
        // The timer has fired, so its id leaves the list before the step runs and the destructor
        // will not cancel it.
        std::erase(manager->mTimers, *id);
        // The step may release the last outside reference to the manager; this one keeps the
        // object alive until the step returns.
        Ref<AssetManager> keep(manager);
        step();
      });
  mTimers.push_back(*id);
}

// --- Registries --------------------------------------------------------------------------------

void AssetManager::dispose() {
  for (auto& [name, texture] : mTextures) texture->dispose();
  for (auto& [name, atlas] : mAtlases) atlas->dispose();
  for (auto& [name, xml] : mXmls) host::system::System::disposeXML(xml.get());
  for (auto& [name, bytes] : mByteArrays) bytes->clear();
}

// A texture registered under its own name wins over one of the same name inside an atlas. The
// atlases are then asked in map order, and null means that none has it.
Ref<Texture> AssetManager::getTexture(std::string_view name) const {
  if (auto it = mTextures.find(name); it != mTextures.end()) return it->second;
  for (const auto& [atlasName, atlas] : mAtlases)
    if (Ref<Texture> texture = atlas->getTexture(name)) return texture;
  return nullptr;
}

// Compares the numbers that follow the prefix, so frames sort by count instead of by text: with
// the prefix "walk_", "walk_2" gives 2 and "walk_10" gives 10, and 2 comes first. A name without
// the prefix, or with a suffix that is not a number, counts as 0.
int AssetManager::compareBySuffix(std::string_view prefix, const std::string& a,
                                  const std::string& b) {
  auto number = [&](const std::string& name) -> int32_t {
    std::string field;
    if (prefix.empty()) {
      if (name.size() < 2) return 0;
      field = host::substring(name, 1, 2);
    } else {
      size_t first = name.find(prefix);
      if (first == std::string::npos) return 0;
      size_t start = first + prefix.size();
      // If the prefix occurs a second time, the number ends there: with the prefix "a", "a12a3"
      // gives 12.
      size_t second = name.find(prefix, start);
      field = name.substr(start, second == std::string::npos ? std::string::npos : second - start);
    }
    double value = host::toNumber(field);
    return std::isnan(value) ? 0 : host::toInt32(value);
  };
  // The subtraction is done in 64 bits because two 32-bit values can be further apart than 32 bits
  // hold: 2147483647 minus -1 is 2147483648, which would wrap to a negative number and reverse the
  // order.
  const int64_t difference = static_cast<int64_t>(number(a)) - number(b);
  return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

std::vector<std::string> AssetManager::getTextureNames(std::string_view prefix,
                                                       std::vector<std::string>* result,
                                                       bool suffixSortNumeric) const {
  // This also brings in the names already in result, so the sort below orders old names, registry
  // names and atlas names as one list.
  std::vector<std::string> names = dictionaryKeys(mTextures, prefix, result);
  for (const auto& [atlasName, atlas] : mAtlases) {
    std::vector<std::string> subNames = atlas->getNames(prefix);
    names.insert(names.end(), subNames.begin(), subNames.end());
  }
  if (suffixSortNumeric) {
    std::string p(prefix);
    // Names with equal numbers keep the order they had, registry names before atlas names.
    std::stable_sort(names.begin(), names.end(), [&p](const std::string& a, const std::string& b) {
      return compareBySuffix(p, a, b) < 0;
    });
  } else {
    std::stable_sort(names.begin(), names.end(), lessCaseInsensitive);
  }
  if (result) *result = names;
  return names;
}

std::vector<Ref<Texture>> AssetManager::getTextures(std::string_view prefix,
                                                    std::vector<Ref<Texture>>* result,
                                                    bool suffixSortNumeric) const {
  std::vector<Ref<Texture>> textures = result ? *result : std::vector<Ref<Texture>>();
  // The names are fetched without passing result on, so textures already in it keep their places
  // at the front and the sorted new ones follow.
  for (const std::string& name : getTextureNames(prefix, nullptr, suffixSortNumeric))
    textures.push_back(getTexture(name));
  if (result) *result = textures;
  return textures;
}

Ref<TextureAtlas> AssetManager::getTextureAtlas(std::string_view name) const {
  auto it = mAtlases.find(name);
  return it == mAtlases.end() ? nullptr : it->second;
}

Ref<host::media::Sound> AssetManager::getSound(std::string_view name) const {
  auto it = mSounds.find(name);
  return it == mSounds.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getSoundNames(std::string_view prefix,
                                                     std::vector<std::string>* result) const {
  return dictionaryKeys(mSounds, prefix, result);
}

Ref<host::media::SoundChannel> AssetManager::playSound(
    std::string_view name, double startTime, int loops,
    const host::media::SoundTransform* transform) const {
  Ref<host::media::Sound> sound = getSound(name);
  // An unknown name plays nothing and gives null, so callers must test the channel before using
  // it.
  return sound ? sound->play(startTime, loops, transform) : nullptr;
}

Ref<host::XML> AssetManager::getXml(std::string_view name) const {
  auto it = mXmls.find(name);
  return it == mXmls.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getXmlNames(std::string_view prefix,
                                                   std::vector<std::string>* result) const {
  return dictionaryKeys(mXmls, prefix, result);
}

Value AssetManager::getObject(std::string_view name) const {
  auto it = mObjects.find(name);
  return it == mObjects.end() ? Value::null() : it->second;
}

std::vector<std::string> AssetManager::getObjectNames(std::string_view prefix,
                                                      std::vector<std::string>* result) const {
  return dictionaryKeys(mObjects, prefix, result);
}

Ref<host::utils::ByteArray> AssetManager::getByteArray(std::string_view name) const {
  auto it = mByteArrays.find(name);
  return it == mByteArrays.end() ? nullptr : it->second;
}

std::vector<std::string> AssetManager::getByteArrayNames(std::string_view prefix,
                                                         std::vector<std::string>* result) const {
  return dictionaryKeys(mByteArrays, prefix, result);
}

void AssetManager::addTexture(const std::string& name, const Ref<Texture>& texture) {
  log("Adding texture '" + name + "'");
  if (auto it = mTextures.find(name); it != mTextures.end()) {
    log("Warning: name was already in use; the previous texture will be replaced.");
    // The previous texture goes out of the registry before it is disposed, once.
    Ref<Texture> previous = it->second;
    mTextures.erase(it);
    // Adding the same texture again under its name must not dispose it, because it goes straight
    // back into the registry.
    if (previous != texture) previous->dispose();
  }
  mTextures[name] = texture;
}

void AssetManager::addTextureAtlas(const std::string& name, const Ref<TextureAtlas>& atlas) {
  log("Adding texture atlas '" + name + "'");
  if (auto it = mAtlases.find(name); it != mAtlases.end()) {
    log("Warning: name was already in use; the previous atlas will be replaced.");
    Ref<TextureAtlas> previous = it->second;
    mAtlases.erase(it);
    // The same rule as for textures: the old atlas is disposed only if it is a different object
    // from the new one.
    if (previous != atlas) previous->dispose();
  }
  mAtlases[name] = atlas;
}

void AssetManager::addSound(const std::string& name, const Ref<host::media::Sound>& sound) {
  log("Adding sound '" + name + "'");
  if (mSounds.count(name))
    log("Warning: name was already in use; the previous sound will be replaced.");
  mSounds[name] = sound;
}

void AssetManager::addXml(const std::string& name, const Ref<host::XML>& xml) {
  log("Adding XML '" + name + "'");
  if (auto it = mXmls.find(name); it != mXmls.end()) {
    log("Warning: name was already in use; the previous XML will be replaced.");
    host::system::System::disposeXML(it->second.get());
  }
  mXmls[name] = xml;
}

void AssetManager::addObject(const std::string& name, const Value& object) {
  log("Adding object '" + name + "'");
  if (mObjects.count(name))
    log("Warning: name was already in use; the previous object will be replaced.");
  mObjects[name] = object;
}

void AssetManager::addByteArray(const std::string& name,
                                const Ref<host::utils::ByteArray>& byteArray) {
  log("Adding byte array '" + name + "'");
  if (auto it = mByteArrays.find(name); it != mByteArrays.end()) {
    log("Warning: name was already in use; the previous byte array will be replaced.");
    // Clearing is skipped when the same array is added again, since that would empty the data
    // about to be stored.
    if (it->second != byteArray) it->second->clear();
  }
  mByteArrays[name] = byteArray;
}

// With dispose false the texture only leaves the registry and stays usable. processXml() relies on
// this when an atlas or a font takes the texture over. An unknown name is ignored.
void AssetManager::removeTexture(const std::string& name, bool dispose) {
  log("Removing texture '" + name + "'");
  auto it = mTextures.find(name);
  if (it == mTextures.end()) return;
  // A reference of its own is needed here, as erasing the entry gives up the registry's one before
  // the texture is disposed.
  Ref<Texture> texture = it->second;
  mTextures.erase(it);
  if (dispose) texture->dispose();
}

void AssetManager::removeTextureAtlas(const std::string& name, bool dispose) {
  log("Removing texture atlas '" + name + "'");
  auto it = mAtlases.find(name);
  if (it == mAtlases.end()) return;
  Ref<TextureAtlas> atlas = it->second;
  mAtlases.erase(it);
  if (dispose) atlas->dispose();
}

void AssetManager::removeSound(const std::string& name) {
  log("Removing sound '" + name + "'");
  mSounds.erase(name);
}

void AssetManager::removeXml(const std::string& name, bool dispose) {
  log("Removing xml '" + name + "'");
  auto it = mXmls.find(name);
  if (it == mXmls.end()) return;
  if (dispose) host::system::System::disposeXML(it->second.get());
  mXmls.erase(it);
}

void AssetManager::removeObject(const std::string& name) {
  log("Removing object '" + name + "'");
  mObjects.erase(name);
}

void AssetManager::removeByteArray(const std::string& name, bool dispose) {
  log("Removing byte array '" + name + "'");
  auto it = mByteArrays.find(name);
  if (it == mByteArrays.end()) return;
  if (dispose) it->second->clear();
  mByteArrays.erase(it);
}

// --- Queueing and naming -----------------------------------------------------------------------

void AssetManager::purgeQueue() {
  mQueue.clear();
  // Loops over a copy because endRun() erases the run from mRuns, which would upset a loop over
  // that list itself.
  for (const std::shared_ptr<Run>& run : std::vector<std::shared_ptr<Run>>(mRuns)) {
    if (!run->canceled) endRun(run);
  }
  for (const std::shared_ptr<Job>& job : mJobs) job->canceled = true;
  mJobs.clear();
  dispatchEventWith(events::Event::CANCEL);
}

// The queue is stopped first, so that no pending job puts an asset into registries that are being
// emptied. Textures cached by loadTexture() are not part of these registries;
// clearRuntimeLoadTexture() disposes them.
void AssetManager::purge() {
  log("Purging all assets, emptying queue");
  purgeQueue();
  dispose();
  mTextures.clear();
  mAtlases.clear();
  mSounds.clear();
  mXmls.clear();
  mObjects.clear();
  mByteArrays.clear();
}

void AssetManager::enqueue(std::span<const Value> rawAssets) {
  for (const Value& rawAsset : rawAssets) enqueue(rawAsset);
}

// Arrays and directories are taken apart by recursion, so nested ones are queued down to their
// single files. Hidden files and directories are skipped silently, while missing files and
// unsupported types are logged and ignored, so one such item does not stop the rest of a list.
void AssetManager::enqueue(const Value& rawAsset) {
  if (auto array = rawAsset.as<host::Array>()) {
    std::vector<Value> items = array->items();
    enqueue(items);
  } else if (auto file = rawAsset.as<host::filesystem::File>()) {
    if (!file->exists()) {
      log("File or directory not found: '" + file->url() + "'");
    } else if (!file->isHidden()) {
      if (file->isDirectory()) {
        std::vector<Value> listing = file->getDirectoryListing()->items();
        enqueue(listing);
      } else {
        enqueueWithName(rawAsset);
      }
    }
  } else if (rawAsset.isString() || rawAsset.as<host::net::URLRequest>()) {
    enqueueWithName(rawAsset);
  } else {
    log("Ignoring unsupported asset type: " + host::getQualifiedClassName(rawAsset));
  }
}

// Returns the name under which the asset will be registered, taken from the asset itself if none
// is given. Names are not tested for duplicates here: of two entries of the same kind with one
// name, the one processed later replaces the other in its registry.
std::string AssetManager::enqueueWithName(const Value& assetArg, std::string name,
                                          const textures::TextureOptions* options) {
  Value asset = assetArg;
  // A file becomes its decoded URL text, since the loading step works with strings and URL
  // requests and would ignore a file object.
  if (auto file = asset.as<host::filesystem::File>()) asset = Value(host::decodeURI(file->url()));
  if (name.empty()) name = getName(asset);
  // Each entry owns its options. Later changes by the caller do not reach it, and process() can
  // set a ready callback on them without affecting other entries.
  Ref<textures::TextureOptions> copy = options ? options->clone() : mDefaultTextureOptions->clone();
  log("Enqueuing '" + name + "'");
  mQueue.push_back(QueueEntry{name, asset, copy});
  return name;
}

// Works from the text of a string, the URL of a request or the name of a file reference. It throws
// ArgumentError when there is no text or when no base name can be found in it, so callers that
// must go on have to catch that.
std::string AssetManager::getName(const Value& rawAsset) const {
  std::string storage;
  const std::string* text = urlOf(rawAsset, storage);
  if (!text) {
    if (auto file = rawAsset.as<host::net::FileReference>()) {
      storage = file->name();
      text = &storage;
    }
  }
  if (text && !text->empty()) {
    std::string spaced;
    for (size_t i = 0; i < text->size();) {
      // Only this escape is decoded: "my%20hero.png" is named "my hero", and other percent codes
      // stay in the name. Near the end of the text compare() looks at the characters that are
      // left, so a trailing "%2" is copied as it is.
      if (text->compare(i, 3, "%20") == 0) {
        spaced += ' ';
        i += 3;
      } else {
        spaced += (*text)[i++];
      }
    }
    std::string name = getBasenameFromUrl(spaced);
    if (!name.empty()) return name;
    throw host::ArgumentError("Could not extract name from String '" + rawAsset.toString() + "'");
  }
  throw host::ArgumentError("Cannot extract names for objects of type '" +
                            host::getQualifiedClassName(rawAsset) + "'");
}

std::string AssetManager::getBasenameFromUrl(std::string_view url) const {
  // One expression object serves both lookups and carries a search position, so it is set back to
  // the start before each use.
  nameRegex().setLastIndex(0);
  std::optional<host::RegExpMatch> match = nameRegex().exec(url);
  return match ? match->group(1) : std::string();
}

std::string AssetManager::getExtensionFromUrl(std::string_view url) const {
  nameRegex().setLastIndex(0);
  std::optional<host::RegExpMatch> match = nameRegex().exec(url);
  return match ? match->group(2) : std::string();
}

// The bytes of a file pass through here, together with its URL, before its extension decides how
// they are decoded.
Ref<host::utils::ByteArray> AssetManager::transformData(const Ref<host::utils::ByteArray>& data,
                                                        const std::string&) {
  return data;
}

// Tells whether the first meaningful character of a text is c, without decoding it. A byte order
// mark is skipped, then zero bytes, line breaks and spaces. Skipping zeros makes it work for
// UTF-16 and UTF-32: in FE FF 00 7B the mark takes two bytes, the zero is passed over and 7B
// matches '{'. Data with nothing else in it gives false.
bool AssetManager::byteArrayStartsWith(const host::utils::ByteArray& bytes, char c) {
  std::span<const uint8_t> data = bytes.bytes();
  size_t start = 0;
  auto has = [&](std::initializer_list<uint8_t> mark) {
    // The size test comes first, because std::equal would otherwise read past the end of an array
    // shorter than the mark.
    return data.size() >= mark.size() && std::equal(mark.begin(), mark.end(), data.begin());
  };
  // The four-byte marks must be tested before the two-byte ones: FF FE 00 00 also begins with FF
  // FE.
  if (has({0x00, 0x00, 0xFE, 0xFF}) || has({0xFF, 0xFE, 0x00, 0x00}))
    start = 4;
  else if (has({0xEF, 0xBB, 0xBF}))
    start = 3;
  else if (has({0xFE, 0xFF}) || has({0xFF, 0xFE}))
    start = 2;
  for (size_t i = start; i < data.size(); ++i) {
    uint8_t byte = data[i];
    if (byte == 0 || byte == 10 || byte == 13 || byte == 32) continue;
    return byte == static_cast<uint8_t>(c);
  }
  return false;
}

// --- The queue run -----------------------------------------------------------------------------

void AssetManager::loadQueue(const host::Function& onProgress) {
  if (!onProgress) throw host::ArgumentError("Argument 'onProgress' must not be null");
  // An empty queue is reported as done within the call, and this needs no engine.
  if (mQueue.empty()) {
    onProgress(1.0);
    return;
  }
  core::Engine* engine = core::Engine::current();
  if (engine == nullptr || engine->context() == nullptr)
    throw host::Error("The Engine instance needs to be ready before assets can be loaded.");
  // Remembered so that process() can make this engine current again; assets arrive later, when
  // another one may be current.
  mEngine = engine;

  auto run = std::make_shared<Run>();
  run->onProgress = onProgress;
  run->assetInfos = mQueue;
  run->assetCount = mQueue.size();
  run->assetProgress.assign(mQueue.size(), 0.0);
  mQueue.clear();
  ++mNumLoadingQueues;
  // Listed before the first load starts, because purgeQueue() can end only the runs it finds here.
  mRuns.push_back(run);
  // Each call starts a chain that takes its next entry when the previous one is done. With 5
  // entries and 3 connections, entries 0 to 2 start now and 3 and 4 follow as places become free.
  // Surplus calls find no entry and return.
  for (int i = 0; i < mNumConnections; ++i) loadNextQueueElement(run);
}

void AssetManager::loadNextQueueElement(const std::shared_ptr<Run>& run) {
  if (run->canceled || run->assetIndex >= run->assetInfos.size()) return;
  // The index is claimed before loading starts, so no two chains take the same entry.
  const size_t index = run->assetIndex++;
  const QueueEntry entry = run->assetInfos[index];
  host::Weak<AssetManager> self(this);
  processRawAsset(
      entry.name, entry.asset, entry.options, run,
      [self, run, index](double p) {
        // Reading an entry covers up to 0.8 of its share; the rest is added when it has been
        // processed.
        if (AssetManager* m = self.get()) m->updateAssetProgress(run, index, p * 0.8);
      },
      [self, run, index] {
        AssetManager* m = self.get();
        if (!m || run->canceled) return;
        m->updateAssetProgress(run, index, 1.0);
        // Tested again because the progress callback just called may have purged the queue.
        if (run->canceled) return;
        // Entries may finish in a different order from the one they started in, so the last one is
        // recognized by this count and not by its index.
        if (--run->assetCount > 0) {
          m->loadNextQueueElement(run);
        } else {
          // Every atlas before every font, so a font can take its texture from an atlas.
          std::stable_sort(run->xmls.begin(), run->xmls.end(),
                           [](const Ref<host::XML>& a, const Ref<host::XML>& b) {
                             return a->localName() == "TextureAtlas" &&
                                    b->localName() != "TextureAtlas";
                           });
          m->after1ms([m, run] { m->processXml(run, 0); });
        }
      });
}

// The entries weigh the same, whatever their size. With four entries, one finished and one half
// read, the sum is 1.0 + 0.5 * 0.8 = 1.4, and 1.4 / 4 = 0.35 of the asset part is reported.
void AssetManager::updateAssetProgress(const std::shared_ptr<Run>& run, size_t index,
                                       double progress) {
  if (run->canceled) return;
  run->assetProgress[index] = progress;
  double sum = 0;
  for (double p : run->assetProgress) sum += p;
  run->onProgress(sum / static_cast<double>(run->assetProgress.size()) * PROGRESS_PART_ASSETS);
}

// Builds one atlas or font per step and schedules the next, which returns control to the run loop
// in between. A run without such documents goes straight to finish().
void AssetManager::processXml(const std::shared_ptr<Run>& run, size_t index) {
  if (run->canceled) return;
  if (index == run->xmls.size()) {
    finish(run);
    return;
  }
  Ref<host::XML> xml = run->xmls[index];
  const std::string rootName = xml->localName();
  // A document without its texture reference cannot be named: it is reported as a missing
  // texture instead of ending the run.
  auto nameOf = [this](const std::string& reference) {
    try {
      return getName(Value(reference));
    } catch (const host::ArgumentError&) {
      return std::string();
    }
  };
  if (rootName == "TextureAtlas") {
    // The document is tied to its texture by base name: an image path "ui/hero.png" looks for the
    // texture "hero", and the atlas is registered under that name as well. A texture queued under
    // some other name is not found.
    const std::string name = nameOf(xml->attribute("imagePath"));
    Ref<Texture> texture = name.empty() ? nullptr : getTexture(name);
    if (texture) {
      addTextureAtlas(name, host::make<TextureAtlas>(texture, xml));
      // The atlas now uses the texture, so it leaves the registry without being disposed. This
      // also makes the name lead to the atlas alone.
      removeTexture(name, false);
      if (mKeepAtlasXmls)
        addXml(name, xml);
      else
        host::system::System::disposeXML(xml.get());
    } else {
      log("Cannot create atlas: texture '" + name + "' is missing.");
    }
  } else if (rootName == "font") {
    const std::string name = nameOf(xml->child("pages")->child("page")->attribute("file"));
    Ref<Texture> texture = name.empty() ? nullptr : getTexture(name);
    if (texture) {
      log("Adding bitmap font '" + name + "'");
      // Because atlases were sorted to the front, the lookup above can also have returned a region
      // of an atlas built in this run. In that case the removal below finds no entry and changes
      // nothing.
      text::TextField::registerBitmapFont(host::make<text::BitmapFont>(texture, xml), name);
      removeTexture(name, false);
      if (mKeepFontXmls)
        addXml(name, xml);
      else
        host::system::System::disposeXML(xml.get());
    } else {
      log("Cannot create bitmap font: texture '" + name + "' is missing.");
    }
  }
  // Dividing by one more than the number of documents keeps a last portion for finish(): two
  // documents report 1/3 and 2/3 of the XML part.
  run->onProgress(PROGRESS_PART_ASSETS + PROGRESS_PART_XMLS * static_cast<double>(index + 1) /
                                             static_cast<double>(run->xmls.size() + 1));
  // The progress callback may have purged the run, and then no further step is scheduled.
  if (run->canceled) return;
  after1ms([this, run, index] { processXml(run, index + 1); });
}

void AssetManager::finish(const std::shared_ptr<Run>& run) {
  host::system::System::pauseForGCIfCollectionImminent(0);
  host::system::System::gc();
  after1ms([this, run] {
    if (run->canceled) return;
    // The run is closed before the last report, so the callback sees the loading count already
    // lowered and can start the next queue itself.
    endRun(run);
    run->onProgress(1.0);
  });
}

// Must be called once per run, since it lowers the loading count; both callers test the canceled
// flag first.
void AssetManager::endRun(const std::shared_ptr<Run>& run) {
  run->canceled = true;
  --mNumLoadingQueues;
  std::erase(mRuns, run);
}

// --- Processing one asset ----------------------------------------------------------------------

void AssetManager::processRawAsset(const std::string& name, const Value& rawAsset,
                                   const Ref<textures::TextureOptions>& options,
                                   const std::shared_ptr<Run>& run,
                                   const ProgressCallback& onProgress,
                                   const std::function<void()>& onComplete) {
  auto job = std::make_shared<Job>();
  job->name = name;
  job->rawAsset = rawAsset;
  job->options = options;
  job->run = run;
  job->onComplete = onComplete;
  // A job is listed from here until its asset is settled, which is how purgeQueue() reaches loads
  // that are still under way.
  mJobs.push_back(job);
  host::Weak<AssetManager> self(this);
  loadRawAsset(
      rawAsset,
      [job, onProgress](double p) {
        if (!job->canceled && onProgress) onProgress(p);
      },
      [self, job](const Value& asset) {
        if (AssetManager* m = self.get()) m->process(job, asset);
      });
}

// Sorts a loaded asset by its type, and byte arrays by their content, into the matching registry.
// Apart from canceled jobs, each path must unlist the job and call onComplete, or the run would
// wait for it without end. Two paths do so later: the retry after a lost context and the CTF
// upload.
void AssetManager::process(const std::shared_ptr<Job>& job, const Value& asset) {
  // Event listeners and completion callbacks called from here may release the manager, which has
  // to last until this method returns.
  Ref<AssetManager> keep(this);
  if (core::Engine* engine = mEngine.get()) engine->makeCurrent();
  auto cleanUp = [this, &job] { std::erase(mJobs, job); };
  if (job->canceled) return cleanUp();
  const std::string& name = job->name;
  std::function<void()> onComplete = job->onComplete;

  // A failed load arrives as null. It registers nothing but still counts as finished, so the run
  // goes on without it.
  if (asset.isNullish()) {
    cleanUp();
    return onComplete();
  }
  if (auto sound = asset.as<host::media::Sound>()) {
    addSound(name, sound);
    cleanUp();
    return onComplete();
  }
  if (auto xml = asset.as<host::XML>()) {
    const std::string root = xml->localName();
    // These two kinds are not registered yet; they go to the run, which builds them after its last
    // asset. Other documents are registered at once.
    if (root == "TextureAtlas" || root == "font")
      job->run->xmls.push_back(xml);
    else
      addXml(name, xml);
    cleanUp();
    return onComplete();
  }
  core::Engine* engine = core::Engine::current();
  // Reached only by assets that are neither null, sound nor XML. While the context is disposed the
  // same asset is tried again a step later, so it need not be loaded twice. The job stays listed
  // meanwhile and can still be canceled.
  if (core::Engine::handleLostContext() && engine && engine->context() &&
      engine->context()->driverInfo() == "Disposed") {
    log("Context lost while processing assets, retrying ...");
    host::Weak<AssetManager> self(this);
    after1ms([self, job, asset] {
      if (AssetManager* m = self.get()) m->process(job, asset);
    });
    return;
  }
  if (auto bitmap = asset.as<host::display::Bitmap>()) {
    Ref<Texture> texture = Texture::fromData(asset, job->options.get());
    // The texture remembers its source and not its pixels, which is why the bitmap data can be
    // released on the next line.
    giveRestoreCallback(*texture, job->rawAsset);
    bitmap->bitmapData()->dispose();
    addTexture(name, texture);
    cleanUp();
    return onComplete();
  }
  if (auto bytes = asset.as<host::utils::ByteArray>()) {
    if (textures::CtfData::isCtfData(*bytes)) {
      Ref<textures::TextureOptions> options = job->options;
      // A ready callback supplied with the options is kept and called before the entry completes.
      host::Function previous = options->onReady();
      // The entry completes when the GPU reports the upload ready. The job stays listed until
      // then; the options it holds see it only weakly, so nothing keeps itself alive.
      options->setOnReady(host::Function(
          [previous, weakJob = std::weak_ptr<Job>(job), self = host::Weak<AssetManager>(this)] {
            std::shared_ptr<Job> ready = weakJob.lock();
            AssetManager* m = self.get();
            // A job purged during the upload ends here: neither the earlier callback nor the run
            // is told.
            if (!ready || !m || ready->canceled) return;
            std::erase(m->mJobs, ready);
            if (previous) previous.callPadded({});
            ready->onComplete();
          }));
      Ref<Texture> texture;
      try {
        texture = Texture::fromData(asset, options.get());
      } catch (const host::Error& error) {
        log("Cannot create texture '" + name + "': " + error.message());
        bytes->clear();
        cleanUp();
        return onComplete();
      }
      giveRestoreCallback(*texture, job->rawAsset);
      bytes->clear();
      addTexture(name, texture);
      // Returns without completing; the ready callback set above unlists the job and completes the
      // entry.
      return;
    }
    // The content decides here and not the extension, so JSON is recognized under any file name,
    // provided it starts with an object or an array.
    if (byteArrayStartsWith(*bytes, '{') || byteArrayStartsWith(*bytes, '[')) {
      Value object;
      try {
        bytes->setPosition(0);
        object = host::JSON::parse(bytes->readUTFBytes(bytes->length()));
      } catch (const host::Error& error) {
        log("Could not parse JSON: " + error.message());
        dispatchEventWith(events::Event::PARSE_ERROR, false, Value(name));
      }
      // After a parse error the object is still unset, so nothing is registered under the name.
      // The listeners of PARSE_ERROR have been told, and the entry counts as finished.
      if (!object.isNullish()) addObject(name, object);
      bytes->clear();
      cleanUp();
      return onComplete();
    }
    if (byteArrayStartsWith(*bytes, '<')) {
      Ref<host::XML> xml;
      try {
        xml = host::XML::parse(*bytes);
      } catch (const host::Error& error) {
        log("Could not parse XML: " + error.message());
        dispatchEventWith(events::Event::PARSE_ERROR, false, Value(name));
      }
      bytes->clear();
      // Goes through this method once more as a parsed document, which takes the XML branch at the
      // top. A document that could not be parsed goes in as null and just completes the entry.
      return process(job, xml ? Value(xml) : Value::null());
    }
    addByteArray(name, bytes);
    cleanUp();
    return onComplete();
  }
  addObject(name, asset);
  cleanUp();
  onComplete();
}

// --- Loading one raw asset ---------------------------------------------------------------------

void AssetManager::loadRawAsset(const Value& rawAsset, const ProgressCallback& onProgress,
                                const CompleteCallback& onComplete) {
  // Every path below ends in complete() exactly once.
  auto done = std::make_shared<bool>(false);
  host::Weak<AssetManager> self(this);
  auto complete = [done, onComplete](const Value& asset) {
    if (*done) return;
    *done = true;
    // The flag is already set at this point, so a second event that comes while the result waits
    // for the application to become active is ignored.
    if (SystemUtil::isDesktop())
      onComplete(asset);
    else
      SystemUtil::executeWhenApplicationIsActive(
          host::Function([onComplete](const Value& a) { onComplete(a); }), {asset});
  };

  std::string storage;
  const std::string* urlText = urlOf(rawAsset, storage);
  if (!urlText) {
    log("Ignoring unsupported asset type: " + host::getQualifiedClassName(rawAsset));
    // Completing an entry starts the next one, so completing within this call would nest a series
    // of such entries deeper and deeper.
    after1ms([complete] { complete(Value::null()); });
    return;
  }
  Ref<host::net::URLRequest> request = rawAsset.as<host::net::URLRequest>();
  if (!request) request = host::make<host::net::URLRequest>(*urlText);
  const std::string url = request->url();
  auto extension = std::make_shared<std::string>(getExtensionFromUrl(url));

  auto loader = host::make<host::net::URLLoader>();
  loader->setDataFormat("binary");
  // Shared by failed reads, undecodable sounds and undecodable images. The event goes out before
  // the null result, so listeners hear of the failure before the queue moves on.
  auto onError = [self, complete, url](host::events::Event* event, bool security) {
    auto* error = dynamic_cast<host::events::ErrorEvent*>(event);
    const std::string text = error ? error->text() : std::string();
    if (AssetManager* m = self.get()) {
      m->log((security ? "security error: " : "IO error: ") + text);
      m->dispatchEventWith(security ? events::Event::SECURITY_ERROR : events::Event::IO_ERROR,
                           false, Value(url));
    }
    complete(Value::null());
  };
  loader->addEventListener(
      host::events::IOErrorEvent::IO_ERROR,
      host::Function([onError](host::events::Event* e) { onError(e, false); }));
  loader->addEventListener(host::events::SecurityErrorEvent::SECURITY_ERROR,
                           host::Function([onError](host::events::Event* e) { onError(e, true); }));
  loader->addEventListener(host::events::ProgressEvent::PROGRESS,
                           host::Function([onProgress](host::events::ProgressEvent* e) {
                             // Without a known total there is no fraction to report, and the test
                             // also avoids a division by zero.
                             if (onProgress && e->bytesTotal() > 0)
                               onProgress(e->bytesLoaded() / e->bytesTotal());
                           }));
  host::net::URLLoader* rawLoader = loader.get();
  loader->addEventListener(
      host::events::Event::COMPLETE,
      host::Function([self, rawLoader, url, extension, complete, onError] {
        AssetManager* m = self.get();
        if (!m) return complete(Value::null());
        Ref<host::utils::ByteArray> bytes =
            m->transformData(rawLoader->data().as<host::utils::ByteArray>(), url);
        // Lower case makes "PNG" and "png" take the same branch.
        const std::string ext = lowerCase(*extension);
        if (ext == "mpeg" || ext == "mp3" || ext == "wav") {
          auto sound = host::make<host::media::Sound>();
          try {
            sound->loadCompressedDataFromByteArray(bytes.get(), bytes->length());
          } catch (const host::Error& error) {
            // Data that is no sound ends like a failed read.
            auto event = host::make<host::events::IOErrorEvent>(
                std::string(host::events::IOErrorEvent::IO_ERROR), false, false,
                "Cannot decode the sound: " + error.message());
            bytes->clear();
            return onError(event.get(), false);
          }
          bytes->clear();
          complete(Value(sound));
        } else if (ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "gif") {
          auto context = host::make<host::system::LoaderContext>(m->mCheckPolicyFile);
          context->setImageDecodingPolicy(host::system::LoaderContext::ON_LOAD);
          auto imageLoader = host::make<host::display::Loader>();
          host::display::Loader* rawImageLoader = imageLoader.get();
          // Decoding an image has events of its own, so the result comes in a second stage with
          // its own pair of listeners.
          imageLoader->contentLoaderInfo()->addEventListener(
              host::events::IOErrorEvent::IO_ERROR,
              host::Function([onError](host::events::Event* e) { onError(e, false); }));
          imageLoader->contentLoaderInfo()->addEventListener(
              host::display::LoaderInfo::COMPLETE,
              host::Function([complete, rawImageLoader, bytes] {
                // The bytes are cleared only now, because the image loader needed them until
                // decoding was complete.
                bytes->clear();
                complete(Value(rawImageLoader->content()));
              }));
          imageLoader->loadBytes(bytes, context);
        } else {
          // Other extensions are passed on as raw bytes; process() then recognizes CTF, JSON and
          // XML by content.
          complete(Value(bytes));
        }
      }));
  // Loading starts after the listeners are attached, so no event can be missed.
  loader->load(request);
}

// --- Restoring textures ------------------------------------------------------------------------

void AssetManager::giveRestoreCallback(Texture& texture, const Value& rawAsset) {
  textures::ConcreteTexture* root = texture.root();
  if (!root) return;
  host::Weak<AssetManager> self(this);
  host::Weak<textures::ConcreteTexture> weakRoot(root);
  root->setOnRestore(host::Function([self, weakRoot, rawAsset] {
    AssetManager* m = self.get();
    if (!m) return;
    // Counted before the load starts, so that the comparison at the end knows how many results are
    // still due.
    ++m->mNumLostTextures;
    m->loadRawAsset(rawAsset, nullptr, [self, weakRoot](const Value& asset) {
      AssetManager* manager = self.get();
      if (!manager) return;
      // A vanished texture and an unusable source are thrown as errors too, so that all failures
      // end in the same log line and still reach the counting below.
      try {
        textures::ConcreteTexture* target = weakRoot.get();
        if (!target) throw host::Error("the texture is gone");
        if (auto bitmap = asset.as<host::display::Bitmap>())
          target->uploadBitmap(bitmap);
        else if (auto bytes = asset.as<host::utils::ByteArray>())
          target->uploadCtfData(bytes, 0, Value(true));
        else
          throw host::Error("its source could not be loaded");
      } catch (const host::Error& error) {
        manager->log("Texture restoration failed: " + error.message());
      }
      if (auto bitmap = asset.as<host::display::Bitmap>()) bitmap->bitmapData()->dispose();
      if (auto bytes = asset.as<host::utils::ByteArray>()) bytes->clear();
      // Failed restorations count as well, or one bad source would hold back the event. With three
      // lost textures the counts meet when the third result is in, and TEXTURES_RESTORED is
      // dispatched then.
      ++manager->mNumRestoredTextures;
      if (manager->mNumRestoredTextures == manager->mNumLostTextures)
        manager->dispatchEventWith(events::Event::TEXTURES_RESTORED);
    });
  }));
}

// --- Single-texture loading --------------------------------------------------------------------

void AssetManager::loadTexture(const std::string& path, const host::Function& callBack,
                               bool isCache) {
  if (!mRuntimeLoadTexture)
    mRuntimeLoadTexture = std::make_unique<std::map<std::string, Ref<Texture>, std::less<>>>();
  if (mIsLoading) {
    mLoadTextureList.push_back(WaitingRequest{path, callBack, isCache});
    return;
  }
  auto request = std::make_shared<TextureRequest>();
  request->path = path;
  request->callBack = callBack;
  request->isCache = isCache;
  // Throws for a path without a usable name. This happens before mIsLoading is set, so the error
  // leaves the manager ready for further requests.
  request->name = getName(Value(path));
  if (auto it = mRuntimeLoadTexture->find(request->name);
      it != mRuntimeLoadTexture->end() && it->second) {
    if (callBack) callBack(it->second);
    // Needed here too: this request may have come from the waiting list, and the ones behind it
    // must go on.
    completeLoadList();
    return;
  }
  mIsLoading = true;
  log("run time load:" + path);
  const size_t dot = path.rfind('.');
  request->extension = lowerCase(dot == std::string::npos ? path : path.substr(dot + 1));

  // The texture loader reads through the same raw-asset path as the queue; every outcome
  // answers the request and starts the next one.
  host::Weak<AssetManager> self(this);
  ProgressCallback noProgress;
  loadRawAsset(Value(path), noProgress, [self, request](const Value& asset) {
    AssetManager* m = self.get();
    if (!m) return;
    Ref<AssetManager> keep(m);
    Ref<Texture> texture;
    const std::string& ext = request->extension;
    try {
      // The decoded type and the extension must both fit. If neither branch applies, texture stays
      // null and the request is answered with that.
      if (auto bitmap = asset.as<host::display::Bitmap>();
          bitmap && (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif")) {
        // A clone is passed so that texture creation cannot change the defaults used for later
        // assets.
        texture = Texture::fromData(asset, m->mDefaultTextureOptions->clone().get());
        m->giveRestoreCallback(*texture, Value(request->path));
        bitmap->bitmapData()->dispose();
      } else if (auto bytes = asset.as<host::utils::ByteArray>();
                 bytes && ext == "ctf" && textures::CtfData::isCtfData(*bytes)) {
        Ref<textures::TextureOptions> options = m->mDefaultTextureOptions->clone();
        texture = Texture::fromData(asset, options.get());
        m->giveRestoreCallback(*texture, Value(request->path));
        bytes->clear();
      }
    } catch (const host::Error& error) {
      m->log("Cannot create texture '" + request->name + "': " + error.message());
      // An error after the texture was created also ends as a failed request, so the callback
      // receives either a complete texture or null.
      texture = nullptr;
    }
    m->answerTextureRequest(request, texture);
  });
}

void AssetManager::answerTextureRequest(const std::shared_ptr<TextureRequest>& request,
                                        const Ref<Texture>& texture) {
  // With isCache false the manager keeps no reference in its cache, so clearRuntimeLoadTexture()
  // will not dispose the texture and that is left to the receiver.
  if (texture && request->isCache) (*mRuntimeLoadTexture)[request->name] = texture;
  if (request->callBack) {
    try {
      request->callBack(texture ? Value(texture) : Value::null());
    } catch (...) {
      // An exception from the callback still reaches the caller, but the waiting requests are
      // started first; otherwise mIsLoading would stay set and block them for good.
      completeLoadList();
      throw;
    }
  }
  completeLoadList();
}

// Marks the current request as done and works through the waiting ones until one needs a real
// load. If A is cached and B and C are not, A is answered at once, B sets mIsLoading and ends the
// loop, and C waits until B is answered.
void AssetManager::completeLoadList() {
  mIsLoading = false;
  // A waiting request that cannot be named is answered with null; the others still run.
  while (!mLoadTextureList.empty() && !mIsLoading) {
    WaitingRequest next = mLoadTextureList.front();
    // Removed before it is started, because loadTexture() can come back into this method for a
    // cached texture and would otherwise take the same request again.
    mLoadTextureList.erase(mLoadTextureList.begin());
    try {
      loadTexture(next.path, next.callBack, next.isCache);
    } catch (const host::ArgumentError& error) {
      log(error.message());
      mIsLoading = false;
      if (next.callBack) next.callBack(Value::null());
    }
  }
}

// Disposes the cached textures, so none of them may still be in use. An empty map takes the old
// one's place, and later requests load their files anew.
void AssetManager::clearRuntimeLoadTexture() {
  if (!mRuntimeLoadTexture) return;
  for (auto& [name, texture] : *mRuntimeLoadTexture)
    if (texture) texture->dispose();
  mRuntimeLoadTexture = std::make_unique<std::map<std::string, Ref<Texture>, std::less<>>>();
}

}  // namespace engine::utils
