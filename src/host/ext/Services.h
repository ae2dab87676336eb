// The services in use for the run: the platform's own (on this host they
// answer "not available", and analytics is a log in the data folder) or the
// scriptable fake. The app installs them from its settings before the game
// starts; until then, and after resetForTests, the platform's own run with
// empty settings.
#pragma once

#include <cstdint>
#include <functional>

#include "host/core/Object.h"
#include "host/ext/ServiceSettings.h"

namespace host::display {
class Stage;
}

namespace host::ext {

class AnalyticsService;
class BannerAdService;
class FakeServices;
class ShareService;
class VideoAdService;

class Services {
 public:
  Services() = delete;

  // Makes the services the settings name ("default" or "fake"); the fake shows its
  // simulated ads and menus on `stage`. Logs each problem of the settings.
  static void install(const ServiceSettings& settings, const Weak<display::Stage>& stage);
  // Puts a fake in place with default settings and answers it, for tests.
  static Ref<FakeServices> installFake(const Weak<display::Stage>& stage);

  static const ServiceSettings& settings();
  static Ref<VideoAdService> videoAd();
  static Ref<BannerAdService> bannerAd();
  static Ref<ShareService> share();
  static Ref<AnalyticsService> analytics();
  // The fake in use, or null.
  static Ref<FakeServices> fake();

  static void resetForTests();

  // internal:
  // Runs `callback` in the frame `frames` (at least 1) after this one, never in this one.
  static void later(uint32_t frames, std::function<void()> callback);
};

}  // namespace host::ext
