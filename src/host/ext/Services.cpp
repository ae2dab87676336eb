/*
 * Holds the one set of services in use and hands out its members. The first access builds a
 * default set from empty settings; install() later replaces the set as a whole, so settings,
 * services and fake change together. Each getInstance() reads the same set, so a reference taken
 * before install() still points at the earlier service. later() stands apart and turns a count of
 * frames into a time for the run loop.
 */
#include "host/ext/Services.h"

#include "host/core/Trace.h"
#include "host/display/Stage.h"
#include "host/ext/DefaultServices.h"
#include "host/ext/FakeServices.h"
#include "host/net/SharedObject.h"
#include "host/runtime/RunLoop.h"

namespace host::ext {

namespace {

// `fake` stays null in a default set. In a fake set the four services are the ones the fake itself
// holds.
struct Installed {
  ServiceSettings settings;
  Ref<VideoAdService> video;
  Ref<BannerAdService> banner;
  Ref<ShareService> share;
  Ref<AnalyticsService> analytics;
  Ref<FakeServices> fake;
};

Installed makeDefault(const ServiceSettings& settings) {
  Installed s;
  s.settings = settings;
  s.video = make<DefaultVideoAdService>();
  s.banner = make<DefaultBannerAdService>();
  s.share = make<DefaultShareService>();
  const std::string folder = net::SharedObject::dataFolder();
  // The folder is tested before the name is joined on, as an empty one would give "/analytics.log"
  // at the root of the file system. In that case, or without a usable app id, the path is empty.
  s.analytics = make<DefaultAnalyticsService>(
      settings.analyticsUsable && !folder.empty() ? folder + "/analytics.log" : std::string());
  return s;
}

Installed& installed() {
  static Installed s = [] {
    ServiceSettings settings;
    settings.check();
    return makeDefault(settings);
  }();
  return s;
}

}  // namespace

void Services::install(const ServiceSettings& settings, const Weak<display::Stage>& stage) {
  // Without a settings file every credential is missing: one line says so.
  if (settings.fromFile) {
    for (const std::string& problem : settings.problems) traceLine("services: " + problem);
  } else if (settings.services != "fake") {
    traceLine("services: no settings file; no credentials");
  }
  if (settings.services == "fake") {
    Installed s;
    s.settings = settings;
    s.fake = make<FakeServices>(stage);
    s.video = s.fake->videoAd();
    s.banner = s.fake->bannerAd();
    s.share = s.fake->share();
    s.analytics = s.fake->analytics();
    installed() = std::move(s);
    traceLine("services: fake services in use");
  } else {
    installed() = makeDefault(settings);
    if (!settings.analyticsUsable) traceLine("services: analytics not available");
  }
}

Ref<FakeServices> Services::installFake(const Weak<display::Stage>& stage) {
  ServiceSettings settings;
  settings.services = "fake";
  settings.check();
  // check() has listed every missing credential, which means nothing for a fake, so settings()
  // answers with no problems. The usable flags stay false.
  settings.problems.clear();
  install(settings, stage);
  return fake();
}

const ServiceSettings& Services::settings() { return installed().settings; }
Ref<VideoAdService> Services::videoAd() { return installed().video; }
Ref<BannerAdService> Services::bannerAd() { return installed().banner; }
Ref<ShareService> Services::share() { return installed().share; }
Ref<AnalyticsService> Services::analytics() { return installed().analytics; }
Ref<FakeServices> Services::fake() { return installed().fake; }

Ref<VideoAdService> VideoAdService::getInstance() { return Services::videoAd(); }
Ref<BannerAdService> BannerAdService::getInstance() { return Services::bannerAd(); }
Ref<ShareService> ShareService::getInstance() { return Services::share(); }
Ref<AnalyticsService> AnalyticsService::getInstance() { return Services::analytics(); }

void Services::resetForTests() {
  ServiceSettings settings;
  settings.check();
  installed() = makeDefault(settings);
}

void Services::later(uint32_t frames, std::function<void()> callback) {
  // Due half a frame before the wanted frame's clock reading, so that frame and no earlier
  // one runs it; the run loop never runs a callback in the step that scheduled it.
  const double period = 1000.0 / runtime::RunLoop::frameRate();
  const double wait = (std::max<uint32_t>(frames, 1) - 0.5) * period;
  runtime::RunLoop::schedule(runtime::RunLoop::now() + wait, std::move(callback));
}

}  // namespace host::ext
