/*
 * Answers calls to the video, banner, share and analytics services with no network behind them.
 * Video, banner and share requests go through their class's own fail(), which logs the call and
 * queues a failure through Services::later, so the caller finishes before its listeners run.
 * Set-up calls are just logged. Analytics calls take another path: their arguments become a JSON
 * array text, and append() writes each call to the log file as one line.
 */
#include "host/ext/DefaultServices.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "host/core/Trace.h"
#include "host/ext/ServiceSettings.h"
#include "host/ext/Services.h"

namespace host::ext {

namespace {

void logCall(std::string_view service, std::string_view call) {
  traceLine("services: " + std::string(service) + " not available: " + std::string(call));
}

// Lets a queued callback refer to its service without keeping it alive: if the service is gone
// when the frame comes, lock() gives null and nothing is sent.
template <class T>
Weak<T> weakOf(T* self) {
  return Weak<T>(self);
}

}  // namespace

// --- video network ---------------------------------------------------------

void DefaultVideoAdService::startWith(const std::string& appId, const std::string& appSignature) {
  logCall("video ad", "startWith(" + maskSecret(appId) + ", " + maskSecret(appSignature) + ")");
}

// `event` is captured as a bare pointer and read a frame later, so pass a string literal or other
// text that lives that long. `location` is copied into the callback and needs no such care.
void DefaultVideoAdService::fail(const char* call, const char* event, const std::string& location) {
  logCall("video ad", std::string(call) + "(" + location + ")");
  Services::later(1, [self = weakOf(this), event, location] {
    if (auto s = self.lock()) s->dispatchEvent(make<VideoAdEvent>(event, location, kNotAvailable));
  });
}

void DefaultVideoAdService::cacheInterstitial(const std::string& location) {
  fail("cacheInterstitial", "didFailToLoadInterstitial", location);
}
void DefaultVideoAdService::cacheRewardedVideo(const std::string& location) {
  fail("cacheRewardedVideo", "didFailToLoadRewardedVideo", location);
}
// A failed show sends the same event type as a failed fetch, so listeners cannot tell the two
// apart by type.
void DefaultVideoAdService::showRewardedVideo(const std::string& location) {
  fail("showRewardedVideo", "didFailToLoadRewardedVideo", location);
}
void DefaultVideoAdService::showInterstitial(const std::string& location) {
  fail("showInterstitial", "didFailToLoadInterstitial", location);
}

// --- banner network --------------------------------------------------------

bool DefaultBannerAdService::supportDevice() const {
  logCall("banner ad", "supportDevice() answers false");
  return false;
}

void DefaultBannerAdService::setKeys(const std::string& bannerKey,
                                     const std::string& interstitialKey) {
  logCall("banner ad",
          "setKeys(" + maskSecret(bannerKey) + ", " + maskSecret(interstitialKey) + ")");
}

// The view is copied into a std::string for the callback, since the text behind `event` need not
// outlive this call.
void DefaultBannerAdService::fail(std::string_view call, std::string_view event) {
  logCall("banner ad", call);
  Services::later(1, [self = weakOf(this), type = std::string(event)] {
    if (auto s = self.lock()) s->dispatchEvent(make<events::Event>(type));
  });
}

void DefaultBannerAdService::cacheInterstitial(const std::string&) {
  fail("cacheInterstitial()", INTERSTITIAL_FAILED_RECEIVE);
}
// Stays false because no fetch here ever succeeds; a caller that waits for true must also listen
// for the failure event.
bool DefaultBannerAdService::isInterstitialReady() const { return false; }
void DefaultBannerAdService::showInterstitial() {
  fail("showInterstitial()", INTERSTITIAL_FAILED_RECEIVE);
}
void DefaultBannerAdService::showBanner(std::string_view, int) {
  fail("showBanner()", BANNER_FAILED_RECEIVE);
}
void DefaultBannerAdService::hideBanner() { logCall("banner ad", "hideBanner()"); }

// --- sharing ---------------------------------------------------------------

void DefaultShareService::open(const std::string& appKey, bool statistics) {
  logCall("share", "open(" + maskSecret(appKey) + ", " + (statistics ? "true" : "false") + ")");
}

void DefaultShareService::setPlatformConfig(int32_t platform, const Ref<PlainObject>& config) {
  std::string keys;
  // Logs the names of the settings but not their values, which may be credentials. Keys a and b
  // give "{a, b}"; a null config gives "{}".
  if (config) {
    for (const std::string& key : config->keys()) keys += (keys.empty() ? "" : ", ") + key;
  }
  logCall("share", "setPlatformConfig(" + std::to_string(platform) + ", {" + keys + "})");
}

void DefaultShareService::fail(const std::string& call, int32_t platform) {
  logCall("share", call);
  Services::later(1, [self = weakOf(this), platform] {
    auto s = self.lock();
    if (!s) return;
    auto error = make<PlainObject>();
    error->set("message", kNotAvailable);
    s->reportError(platform, "share", error);
  });
}

// No platform has been picked at this point, so the error is reported for platform 0.
void DefaultShareService::showShareMenu(const Value&, const Ref<PlainObject>&, double, double,
                                        int) {
  fail("showShareMenu()", 0);
}

void DefaultShareService::shareContent(int32_t platform, const Ref<PlainObject>&) {
  fail("shareContent(" + std::to_string(platform) + ")", platform);
}

// --- analytics -------------------------------------------------------------

DefaultAnalyticsService::DefaultAnalyticsService(std::string logFile)
    : mLogFile(std::move(logFile)) {}

// `args` must be valid JSON, since parse() throws on anything else. The ordered type keeps "call"
// ahead of "args": missionBegin("m1") gives {"call":"missionBegin","args":["m1"]}. The file is
// opened for each call and closed on return, so no handle is held between calls. If it cannot be
// opened, the line is lost and a trace is written.
void DefaultAnalyticsService::append(std::string_view call, const std::string& args) {
  if (mLogFile.empty()) return;
  nlohmann::ordered_json line;
  line["call"] = call;
  line["args"] = nlohmann::ordered_json::parse(args);
  std::ofstream out(mLogFile, std::ios::app);
  out << line.dump() << "\n";
  if (!out) traceLine("services: analytics cannot write its log " + mLogFile);
}

namespace {
// A single item still gives an array, such as ["m1"], as append() expects. Strings must be UTF-8,
// because dump() throws on other bytes.
std::string jsonArray(std::initializer_list<nlohmann::ordered_json> items) {
  return nlohmann::ordered_json(items).dump();
}
}  // namespace

void DefaultAnalyticsService::start(const std::string& appId, const std::string& channel) {
  append("start", jsonArray({maskSecret(appId), channel}));
}
void DefaultAnalyticsService::setAccount(const std::string& accountId,
                                         std::string_view accountType) {
  append("setAccount", jsonArray({accountId, std::string(accountType)}));
}
void DefaultAnalyticsService::onPause() { append("onPause", "[]"); }
void DefaultAnalyticsService::missionBegin(const std::string& mission) {
  append("missionBegin", jsonArray({mission}));
}
void DefaultAnalyticsService::missionCompleted(const std::string& mission) {
  append("missionCompleted", jsonArray({mission}));
}
void DefaultAnalyticsService::missionFailed(const std::string& mission, const std::string& cause) {
  append("missionFailed", jsonArray({mission, cause}));
}
void DefaultAnalyticsService::customEvent(
    const std::string& name, const std::vector<std::pair<std::string, std::string>>& data) {
  // Starting from object() makes an empty `data` come out as {} and not null. Entries keep their
  // order, but a repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives
  // {"a":"3","b":"2"}.
  nlohmann::ordered_json entries = nlohmann::ordered_json::object();
  for (const auto& [key, value] : data) entries[key] = value;
  append("customEvent", jsonArray({name, entries}));
}
void DefaultAnalyticsService::virtualCurrencyReward(int32_t amount, const std::string& reason) {
  append("virtualCurrencyReward", jsonArray({amount, reason}));
}

}  // namespace host::ext
