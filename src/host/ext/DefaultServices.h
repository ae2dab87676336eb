// The platform's services on this host. There is no advertising or sharing
// network here: every call is logged (credentials by length only) and every
// fetch, show or share is answered by its failure in a later frame, so the game
// shows its own failure messages. Analytics appends each call as one JSON line
// to "analytics.log" in the data folder when its application id is well formed;
// otherwise it is unavailable and drops the calls.
#pragma once

#include <string>

#include "host/ext/AnalyticsService.h"
#include "host/ext/BannerAdService.h"
#include "host/ext/ShareService.h"
#include "host/ext/VideoAdService.h"

namespace host::ext {

inline constexpr const char* kNotAvailable = "not available";

class DefaultVideoAdService : public VideoAdService {
 public:
  void startWith(const std::string& appId, const std::string& appSignature) override;
  void cacheInterstitial(const std::string& location) override;
  void cacheRewardedVideo(const std::string& location) override;
  void showRewardedVideo(const std::string& location) override;
  void showInterstitial(const std::string& location) override;

 private:
  void fail(const char* call, const char* event, const std::string& location);
};

class DefaultBannerAdService : public BannerAdService {
 public:
  bool supportDevice() const override;
  void setKeys(const std::string& bannerKey, const std::string& interstitialKey) override;
  void cacheInterstitial(const std::string& placement) override;
  bool isInterstitialReady() const override;
  void showInterstitial() override;
  void showBanner(std::string_view size, int position) override;
  void hideBanner() override;

 private:
  void fail(std::string_view call, std::string_view event);
};

class DefaultShareService : public ShareService {
 public:
  void open(const std::string& appKey, bool statistics) override;
  void setPlatformConfig(int32_t platform, const Ref<PlainObject>& config) override;
  void showShareMenu(const Value& platforms, const Ref<PlainObject>& content, double x, double y,
                     int arrow) override;
  void shareContent(int32_t platform, const Ref<PlainObject>& content) override;

 private:
  void fail(const std::string& call, int32_t platform);
};

class DefaultAnalyticsService : public AnalyticsService {
 public:
  // `logFile` empty: unavailable, calls are dropped.
  explicit DefaultAnalyticsService(std::string logFile);

  void start(const std::string& appId, const std::string& channel) override;
  void setAccount(const std::string& accountId, std::string_view accountType) override;
  std::string deviceId() const override { return {}; }
  void onPause() override;
  void missionBegin(const std::string& mission) override;
  void missionCompleted(const std::string& mission) override;
  void missionFailed(const std::string& mission, const std::string& cause) override;
  void customEvent(const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& data) override;
  void virtualCurrencyReward(int32_t amount, const std::string& reason) override;

 private:
  // One line: {"call": ..., "args": [...]}; `args` is a JSON array text.
  void append(std::string_view call, const std::string& args);

  std::string mLogFile;
};

}  // namespace host::ext
