/*
 * Turns one JSON text into checked settings. loadServiceSettings picks the path, reads the text
 * and hands it to parseServiceSettings, which copies the members it knows into the struct and lets
 * check() set the usable flags. Trouble goes two ways: an unreadable file, a text that is not a
 * JSON object or an unknown mode ends in SettingsResult::error, while a bad single value only adds
 * a line to problems.
 */
#include "host/ext/ServiceSettings.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/core/RegExp.h"
#include "host/runtime/Quote.h"

namespace host::ext {

namespace {

using Json = nlohmann::ordered_json;
using runtime::quote;

// The forms of the values, as the services define them.
bool hasForm(const std::string& value, const char* pattern) {
  // The group makes ^ and $ hold for the whole pattern, even one with a top-level alternative.
  // Without the anchors, a key with extra characters around a valid run would pass.
  return make<RegExp>("^(?:" + std::string(pattern) + ")$")->test(value);
}

constexpr const char* kUpperHex32 = "[0-9A-F]{32}";
constexpr const char* kHex12 = "[0-9a-f]{12}";
constexpr const char* kHex24 = "[0-9a-f]{24}";
constexpr const char* kHex32 = "[0-9a-f]{32}";
constexpr const char* kHex40 = "[0-9a-f]{40}";
constexpr const char* kDigits10 = "[0-9]{10}";
constexpr const char* kAlnum16 = "[0-9A-Za-z]{16}";
// A publisher prefix of lowercase words joined by "-", then "-", 16 digits, "/" and 10 digits.
constexpr const char* kAdUnit = "[a-z]+(-[a-z]+)*-[0-9]{16}/[0-9]{10}";
// The messenger's application id: its two-letter prefix and 16 hexadecimal digits.
constexpr const char* kMessengerId = "[a-z]{2}[0-9a-f]{16}";
// Links reach the share content and the share menu shows them: https only, no spaces or quotes.
constexpr const char* kHttpsLink = "https://[^\\s\"'<>]+";

// Reads one text setting; a value that is not a text is a problem and reads as empty.
void readText(const Json& object, const char* key, const std::string& path, std::string& out,
              std::vector<std::string>& problems) {
  // A missing key is no problem here, since check() judges empty values later. A value of another
  // type leaves `out` alone: an analytics appId of 5 gives "analytics.appId is not a text" and
  // then, from check(), "analytics.appId is missing".
  if (!object.is_object() || !object.contains(key)) return;
  const Json& v = object.at(key);
  if (v.is_string()) {
    out = v.get<std::string>();
  } else {
    problems.push_back(path + key + " is not a text");
  }
}

const Json& member(const Json& object, const char* key, const std::string& path,
                   std::vector<std::string>& problems) {
  // Static because the function returns a reference, which a local object would leave dangling. An
  // absent member reads as an empty object, so callers need no test of their own.
  static const Json kNone = Json::object();
  if (!object.is_object() || !object.contains(key)) return kNone;
  const Json& v = object.at(key);
  if (v.is_object()) return v;
  problems.push_back(path + key + " is not an object");
  return kNone;
}

std::string readFile(const std::string& path, std::string& error) {
  struct stat info {};
  // On Linux a folder can be opened for reading and only the read itself fails, so it is ruled out
  // before the stream is made.
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    error = "it is a folder";
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = runtime::systemReason(errno);
    return {};
  }
  std::ostringstream text;
  // An empty file sets the fail bit of `text`, not of `in`. It therefore returns an empty string
  // without an error, and the parser then rejects that as not JSON.
  text << in.rdbuf();
  if (in.bad()) error = runtime::systemReason(errno);
  return text.str();
}

}  // namespace

bool isServicesMode(std::string_view mode) { return mode == "default" || mode == "fake"; }

std::string maskSecret(std::string_view value) {
  if (value.empty()) return "(none)";
  return "(" + std::to_string(value.size()) + " characters, hidden)";
}

// Appends to problems without clearing it, so a second call on the same settings would list each
// problem twice.
void ServiceSettings::check() {
  // A value is either missing (empty) or must have its form; both kinds are named.
  auto need = [this](const std::string& value, const char* pattern, const char* name) {
    if (value.empty()) {
      problems.push_back(std::string(name) + " is missing");
      return false;
    }
    if (!hasForm(value, pattern)) {
      problems.push_back(std::string(name) + " does not have its form");
      return false;
    }
    return true;
  };
  // Links are content, not credentials: a missing one leaves its field empty, a bad one
  // keeps the service from sharing it.
  auto link = [this](const std::string& value, const char* name) {
    if (value.empty() || hasForm(value, kHttpsLink)) return true;
    problems.push_back(std::string(name) + " is not an https link");
    return false;
  };

  analyticsUsable = need(analyticsAppId, kUpperHex32, "analytics.appId");
  // The results are joined with &= and not &&, because need() must run for each value to name its
  // problem. With && the first bad key would hide the ones after it.
  bool video = true;
  video &= need(videoAndroid.appId, kHex24, "videoAd.android.appId");
  video &= need(videoAndroid.appSignature, kHex40, "videoAd.android.appSignature");
  video &= need(videoIos.appId, kHex24, "videoAd.ios.appId");
  video &= need(videoIos.appSignature, kHex40, "videoAd.ios.appSignature");
  if (videoRewardMax < 1 || videoRewardMax > kLargestRewardMax) {
    problems.push_back("videoAd.rewardMax is not a whole number from 1 to " +
                       std::to_string(kLargestRewardMax));
    video = false;
  }
  videoAdUsable = video;
  bool banner = need(bannerUnit, kAdUnit, "bannerAd.bannerUnit");
  banner &= need(interstitialUnit, kAdUnit, "bannerAd.interstitialUnit");
  bannerAdUsable = banner;
  bool share = need(shareAppKey, kHex12, "share.appKey");
  share &= link(storeLink, "share.storeLink");
  share &= link(shareImage, "share.image");
  share &= need(microblogAppKey, kDigits10, "share.microblog.app_key");
  share &= need(microblogAppSecret, kHex32, "share.microblog.app_secret");
  share &= need(microblogRedirectUri, kHttpsLink, "share.microblog.redirect_uri");
  share &= need(messengerAppId, kMessengerId, "share.messengerTimeline.app_id");
  share &= need(messengerAppSecret, kHex32, "share.messengerTimeline.app_secret");
  share &= need(chatSpaceAppId, kDigits10, "share.chatSpace.app_id");
  share &= need(chatSpaceAppKey, kAlnum16, "share.chatSpace.app_key");
  shareUsable = share;
}

// The early returns come before check(), so a result with an error has its usable flags still
// false and its problems empty.
SettingsResult parseServiceSettings(std::string_view json, const std::string& source) {
  SettingsResult result;
  ServiceSettings& s = result.settings;
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::exception& e) {
    // The parser's message names the place ("at line 3, column 5"), not the text.
    std::string what = e.what();
    if (const size_t at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    result.error = "the settings file " + quote(source) + " is not JSON: " + what;
    return result;
  }
  if (!root.is_object()) {
    result.error = "the settings file " + quote(source) + " does not hold a JSON object";
    return result;
  }
  std::vector<std::string> problems;
  if (root.contains("services")) {
    const Json& mode = root.at("services");
    // The type is tested first because get<std::string>() throws on any other type, and this line
    // is outside the try block.
    if (!mode.is_string() || !isServicesMode(mode.get<std::string>())) {
      result.error = "the settings file " + quote(source) +
                     " names an unknown services mode (\"default\" or \"fake\")";
      return result;
    }
    s.services = mode.get<std::string>();
  }
  readText(member(root, "analytics", "", problems), "appId", "analytics.", s.analyticsAppId,
           problems);
  const Json& video = member(root, "videoAd", "", problems);
  for (auto [key, keys] : {std::pair{"android", &s.videoAndroid}, std::pair{"ios", &s.videoIos}}) {
    const std::string path = std::string("videoAd.") + key + ".";
    const Json& pair = member(video, key, "videoAd.", problems);
    readText(pair, "appId", path, keys->appId, problems);
    readText(pair, "appSignature", path, keys->appSignature, problems);
  }
  if (video.contains("rewardMax")) {
    const Json& max = video.at("rewardMax");
    // The range is tested in 64 bits before the cast: 4294967297 cast first would become 1 and
    // pass. 100.0 and "100" are not JSON integers, so they give 0 as well, which check() reports.
    // Without the key the default of 100 stays.
    s.videoRewardMax = max.is_number_integer() && max.get<int64_t>() >= 1 &&
                               max.get<int64_t>() <= ServiceSettings::kLargestRewardMax
                           ? static_cast<int32_t>(max.get<int64_t>())
                           : 0;  // out of form: check() names it
  }
  const Json& banner = member(root, "bannerAd", "", problems);
  readText(banner, "bannerUnit", "bannerAd.", s.bannerUnit, problems);
  readText(banner, "interstitialUnit", "bannerAd.", s.interstitialUnit, problems);
  const Json& share = member(root, "share", "", problems);
  readText(share, "appKey", "share.", s.shareAppKey, problems);
  readText(share, "storeLink", "share.", s.storeLink, problems);
  readText(share, "image", "share.", s.shareImage, problems);
  const Json& microblog = member(share, "microblog", "share.", problems);
  readText(microblog, "app_key", "share.microblog.", s.microblogAppKey, problems);
  readText(microblog, "app_secret", "share.microblog.", s.microblogAppSecret, problems);
  readText(microblog, "redirect_uri", "share.microblog.", s.microblogRedirectUri, problems);
  const Json& messenger = member(share, "messengerTimeline", "share.", problems);
  readText(messenger, "app_id", "share.messengerTimeline.", s.messengerAppId, problems);
  readText(messenger, "app_secret", "share.messengerTimeline.", s.messengerAppSecret, problems);
  const Json& chat = member(share, "chatSpace", "share.", problems);
  readText(chat, "app_id", "share.chatSpace.", s.chatSpaceAppId, problems);
  readText(chat, "app_key", "share.chatSpace.", s.chatSpaceAppKey, problems);

  s.check();
  // check() has written into s.problems, so the problems found while reading are kept apart until
  // now. They come first in the joined list, followed by the missing and malformed values.
  problems.insert(problems.end(), s.problems.begin(), s.problems.end());
  s.problems = std::move(problems);
  return result;
}

SettingsResult loadServiceSettings(const std::string& namedFile,
                                   const std::string& servicesOption) {
  SettingsResult result;
  const std::string path = namedFile.empty() ? defaultSettingsPath() : namedFile;
  struct stat info {};
  // Only the default file may be absent. A named file that does not exist goes on to readFile and
  // ends in an error. The defaults still pass through check(), so their flags and problems are
  // filled as for a parsed file.
  if (namedFile.empty() && (path.empty() || ::stat(path.c_str(), &info) != 0)) {
    result.settings.check();
  } else {
    std::string error;
    const std::string text = readFile(path, error);
    if (!error.empty()) {
      result.error = "cannot read the settings file " + quote(path) + ": " + error;
      return result;
    }
    result = parseServiceSettings(text, path);
    if (!result.ok()) return result;
    result.settings.fromFile = true;
  }
  // Applied after the file is parsed, so an unknown mode in the file is an error even when the
  // option would have replaced it.
  if (!servicesOption.empty()) {
    if (!isServicesMode(servicesOption)) {
      result.error = "--services needs \"default\" or \"fake\", not " + quote(servicesOption);
      return result;
    }
    result.settings.services = servicesOption;
  }
  return result;
}

std::string defaultSettingsPath() {
  // A relative XDG_CONFIG_HOME is passed over: "conf" with a HOME of "/h" gives
  // "/h/.config/puzzlebattle/settings.json". The pointers are tested first because getenv returns
  // null for an unset variable.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/puzzlebattle/settings.json";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/puzzlebattle/settings.json";
  return {};
}

}  // namespace host::ext
