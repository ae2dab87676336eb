// The rewarded-video and interstitial advertising service, as the game's glue
// calls it. Outcomes come back only as events ("delegate events", registered by
// name), dispatched in a later frame than the call that caused them, never
// inside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/Function.h"
#include "host/events/Event.h"
#include "host/events/EventDispatcher.h"

namespace host::ext {

// One delegate event: the placement it concerns, the reason of a failure and
// the amount a completed rewarded video pays.
class VideoAdEvent : public events::Event {
 public:
  VideoAdEvent(std::string type, std::string location, std::string error = {}, int32_t reward = 0);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  const std::string& location() const { return mLocation; }
  const std::string& error() const { return mError; }
  int32_t reward() const { return mReward; }

  Ref<events::Event> clone() const override;

 private:
  std::string mLocation;
  std::string mError;
  int32_t mReward;
};

class VideoAdService : public events::EventDispatcher {
 public:
  // The service in use (Services::install chooses it).
  static Ref<VideoAdService> getInstance();

  // The platform tests the credentials are chosen by; neither holds on this host.
  virtual bool isAndroid() const { return false; }
  virtual bool isIOS() const { return false; }
  virtual void startWith(const std::string& appId, const std::string& appSignature) = 0;
  virtual void cacheInterstitial(const std::string& location) = 0;
  virtual void cacheRewardedVideo(const std::string& location) = 0;
  virtual void showRewardedVideo(const std::string& location) = 0;
  virtual void showInterstitial(const std::string& location) = 0;
  // Calls `handler` with the VideoAdEvent of each `eventName` the service reports.
  void addDelegateEvent(std::string_view eventName, const Function& handler);
};

}  // namespace host::ext
