// Loads the assets of a running engine by name and keeps them in six registries: textures,
// texture atlases, sounds, XML documents, objects (parsed JSON and anything else) and byte
// arrays. Raw assets (paths and URL requests of the application folder, its files and folders)
// are queued with enqueue / enqueueWithName; loadQueue loads them a few at a time, turns each
// into the right kind of asset (sniffing untyped bytes for CTF, JSON and XML), builds atlases
// and bitmap fonts from their XML once every texture is there, and reports progress from 0 to
// 1. Textures refill themselves from their source after a lost GPU context.
//
// A second, simpler path (loadTexture) loads single textures one request at a time into a cache
// of its own.
//
// Every load ends: a failure is logged and reported by its event ("ioError", "securityError",
// "parseError"), the entry completes with nothing registered and the queue goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/textures/TextureOptions.h"
#include "host/core/Function.h"
#include "host/core/Value.h"

namespace host {
class XML;
}
namespace host::media {
class Sound;
class SoundChannel;
class SoundTransform;
}  // namespace host::media
namespace host::utils {
class ByteArray;
}
namespace engine::core {
class Engine;
}
namespace engine::textures {
class Texture;
class TextureAtlas;
}  // namespace engine::textures

namespace engine::utils {

class AssetManager : public events::EventDispatcher {
 public:
  static constexpr const char* HTTP_RESPONSE_STATUS = "httpResponseStatus";
  static constexpr double PROGRESS_PART_ASSETS = 0.9;
  static constexpr double PROGRESS_PART_XMLS = 1.0 - 0.9;

  explicit AssetManager(double scaleFactor = 1, bool useMipmaps = false);
  ~AssetManager() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Disposes every texture and atlas and clears every byte array; the registries keep them.
  virtual void dispose();

  // --- Registries ---
  // The registered texture, else the first atlas's sub-texture of that name, else null.
  host::Ref<textures::Texture> getTexture(std::string_view name) const;
  std::vector<host::Ref<textures::Texture>> getTextures(
      std::string_view prefix = "", std::vector<host::Ref<textures::Texture>>* result = nullptr,
      bool suffixSortNumeric = false) const;
  std::vector<std::string> getTextureNames(std::string_view prefix = "",
                                           std::vector<std::string>* result = nullptr,
                                           bool suffixSortNumeric = false) const;
  host::Ref<textures::TextureAtlas> getTextureAtlas(std::string_view name) const;
  host::Ref<host::media::Sound> getSound(std::string_view name) const;
  std::vector<std::string> getSoundNames(std::string_view prefix = "",
                                         std::vector<std::string>* result = nullptr) const;
  // Null when no sound has the name.
  host::Ref<host::media::SoundChannel> playSound(
      std::string_view name, double startTime = 0, int loops = 0,
      const host::media::SoundTransform* transform = nullptr) const;
  host::Ref<host::XML> getXml(std::string_view name) const;
  std::vector<std::string> getXmlNames(std::string_view prefix = "",
                                       std::vector<std::string>* result = nullptr) const;
  host::Value getObject(std::string_view name) const;
  std::vector<std::string> getObjectNames(std::string_view prefix = "",
                                          std::vector<std::string>* result = nullptr) const;
  host::Ref<host::utils::ByteArray> getByteArray(std::string_view name) const;
  std::vector<std::string> getByteArrayNames(std::string_view prefix = "",
                                             std::vector<std::string>* result = nullptr) const;

  // Each adder replaces (and releases) an earlier entry of the name, logging a warning.
  void addTexture(const std::string& name, const host::Ref<textures::Texture>& texture);
  void addTextureAtlas(const std::string& name, const host::Ref<textures::TextureAtlas>& atlas);
  void addSound(const std::string& name, const host::Ref<host::media::Sound>& sound);
  void addXml(const std::string& name, const host::Ref<host::XML>& xml);
  void addObject(const std::string& name, const host::Value& object);
  void addByteArray(const std::string& name, const host::Ref<host::utils::ByteArray>& byteArray);
  void removeTexture(const std::string& name, bool dispose = true);
  void removeTextureAtlas(const std::string& name, bool dispose = true);
  void removeSound(const std::string& name);
  void removeXml(const std::string& name, bool dispose = true);
  void removeObject(const std::string& name);
  void removeByteArray(const std::string& name, bool dispose = true);

  // --- Queue ---
  // Empties the queue and dispatches "cancel": every running loadQueue stops; assets still in
  // flight are dropped when they arrive.
  void purgeQueue();
  // purgeQueue, dispose, then empty registries.
  void purge();
  // Queues raw assets: Arrays (flattened), files and folders (recursively; hidden ones
  // skipped), path strings and URL requests. Anything else is logged and ignored.
  void enqueue(const host::Value& rawAsset);
  void enqueue(std::span<const host::Value> rawAssets);
  // Queues one raw asset under `name` (derived from the asset when empty) with a copy of the
  // options (of the defaults when null); returns the name. The naming ArgumentErrors.
  std::string enqueueWithName(const host::Value& asset, std::string name = {},
                              const textures::TextureOptions* options = nullptr);
  // Loads everything queued so far; onProgress(ratio) with rising values and last 1.0.
  // ArgumentError without a callback, Error without a ready engine.
  void loadQueue(const host::Function& onProgress);

  // --- Single textures ---
  // Loads the PNG, JPEG, GIF or CTF file at `path` (one request at a time) and calls
  // callBack(texture), or callBack(null) when it cannot; with isCache the texture is kept in
  // this path's own cache under its name, and later requests of the name are answered from it.
  void loadTexture(const std::string& path, const host::Function& callBack, bool isCache = true);
  // Disposes and forgets the cached textures of loadTexture.
  void clearRuntimeLoadTexture();

  // --- Settings ---
  size_t numQueuedAssets() const { return mQueue.size(); }
  bool verbose() const { return mVerbose; }
  void setVerbose(bool value) { mVerbose = value; }
  bool isLoading() const { return mNumLoadingQueues > 0; }
  bool useMipMaps() const { return mDefaultTextureOptions->mipMapping(); }
  void setUseMipMaps(bool value) { mDefaultTextureOptions->setMipMapping(value); }
  bool textureRepeat() const { return mDefaultTextureOptions->repeat(); }
  void setTextureRepeat(bool value) { mDefaultTextureOptions->setRepeat(value); }
  double scaleFactor() const { return mDefaultTextureOptions->scale(); }
  void setScaleFactor(double value) { mDefaultTextureOptions->setScale(value); }
  const std::string& textureFormat() const { return mDefaultTextureOptions->format(); }
  void setTextureFormat(std::string value) { mDefaultTextureOptions->setFormat(std::move(value)); }
  bool checkPolicyFile() const { return mCheckPolicyFile; }
  void setCheckPolicyFile(bool value) { mCheckPolicyFile = value; }
  bool keepAtlasXmls() const { return mKeepAtlasXmls; }
  void setKeepAtlasXmls(bool value) { mKeepAtlasXmls = value; }
  bool keepFontXmls() const { return mKeepFontXmls; }
  void setKeepFontXmls(bool value) { mKeepFontXmls = value; }
  // At least 1: values below are taken as 1, so a run always makes progress.
  int numConnections() const { return mNumConnections; }
  void setNumConnections(int value) { mNumConnections = value < 1 ? 1 : value; }

  using ProgressCallback = std::function<void(double)>;
  using CompleteCallback = std::function<void(const host::Value&)>;

 protected:
  struct QueueEntry {
    std::string name;
    host::Value asset;
    host::Ref<textures::TextureOptions> options;
  };
  const std::vector<QueueEntry>& queue() const { return mQueue; }

  // Loads one raw asset; onComplete gets the loaded object (a Bitmap, Sound, ByteArray, ...)
  // or null, exactly once. onProgress may be empty.
  virtual void loadRawAsset(const host::Value& rawAsset, const ProgressCallback& onProgress,
                            const CompleteCallback& onComplete);
  virtual std::string getName(const host::Value& rawAsset) const;
  // Every byte array loaded from a URL passes through here first.
  virtual host::Ref<host::utils::ByteArray> transformData(
      const host::Ref<host::utils::ByteArray>& data, const std::string& url);
  // "[AssetManager] " and the message, through trace, while verbose.
  virtual void log(std::string_view message) const;
  // The base name (group 1 of the name pattern) or empty when it does not match.
  std::string getBasenameFromUrl(std::string_view url) const;
  // The extension (group 2), empty when there is none.
  std::string getExtensionFromUrl(std::string_view url) const;

 public:
  // internal:
  static bool byteArrayStartsWith(const host::utils::ByteArray& bytes, char c);
  // The numeric-suffix order of getTextureNames: a negative, zero or positive difference.
  static int compareBySuffix(std::string_view prefix, const std::string& a, const std::string& b);
  int numLostTextures() const { return mNumLostTextures; }
  int numRestoredTextures() const { return mNumRestoredTextures; }

 private:
  struct Run;
  struct Job;
  struct TextureRequest;

  void processRawAsset(const std::string& name, const host::Value& rawAsset,
                       const host::Ref<textures::TextureOptions>& options,
                       const std::shared_ptr<Run>& run, const ProgressCallback& onProgress,
                       const std::function<void()>& onComplete);
  void process(const std::shared_ptr<Job>& job, const host::Value& asset);
  void loadNextQueueElement(const std::shared_ptr<Run>& run);
  void updateAssetProgress(const std::shared_ptr<Run>& run, size_t index, double progress);
  void processXml(const std::shared_ptr<Run>& run, size_t index);
  void finish(const std::shared_ptr<Run>& run);
  void endRun(const std::shared_ptr<Run>& run);
  // The restore callback of a texture loaded from `rawAsset`.
  void giveRestoreCallback(textures::Texture& texture, const host::Value& rawAsset);
  void completeLoadList();
  void answerTextureRequest(const std::shared_ptr<TextureRequest>& request,
                            const host::Ref<textures::Texture>& texture);
  void after1ms(std::function<void()> step);

  host::Weak<core::Engine> mEngine;
  int mNumLostTextures = 0;
  int mNumRestoredTextures = 0;
  int mNumLoadingQueues = 0;
  host::Ref<textures::TextureOptions> mDefaultTextureOptions;
  bool mCheckPolicyFile = false;
  bool mKeepAtlasXmls = false;
  bool mKeepFontXmls = false;
  int mNumConnections = 3;
  bool mVerbose = true;
  std::vector<QueueEntry> mQueue;
  std::map<std::string, host::Ref<textures::Texture>, std::less<>> mTextures;
  std::map<std::string, host::Ref<textures::TextureAtlas>, std::less<>> mAtlases;
  std::map<std::string, host::Ref<host::media::Sound>, std::less<>> mSounds;
  std::map<std::string, host::Ref<host::XML>, std::less<>> mXmls;
  std::map<std::string, host::Value, std::less<>> mObjects;
  std::map<std::string, host::Ref<host::utils::ByteArray>, std::less<>> mByteArrays;
  // Runs and jobs under way; purgeQueue cancels them.
  std::vector<std::shared_ptr<Run>> mRuns;
  std::vector<std::shared_ptr<Job>> mJobs;
  // Timers still to fire; cleared when the manager goes.
  std::vector<uint32_t> mTimers;

  std::unique_ptr<std::map<std::string, host::Ref<textures::Texture>, std::less<>>>
      mRuntimeLoadTexture;
  struct WaitingRequest {
    std::string path;
    host::Function callBack;
    bool isCache;
  };
  std::vector<WaitingRequest> mLoadTextureList;
  bool mIsLoading = false;
};

}  // namespace engine::utils
