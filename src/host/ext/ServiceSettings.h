// The services' settings: which services run (the real platform's, which on
// this host answer "not available", or the scriptable fake), their
// credentials, the share content's links and the largest reward a video may
// pay. They come from one JSON file (see app/settings.example.json); no
// credential lives in code. Every value is checked against its form: a bad or
// missing credential leaves its service unavailable, and is logged by name only,
// never by value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::ext {

struct ServiceSettings {
  // "default" or "fake".
  std::string services = "default";

  std::string analyticsAppId;
  struct VideoKeys {
    std::string appId;
    std::string appSignature;
  };
  VideoKeys videoAndroid;
  VideoKeys videoIos;
  int32_t videoRewardMax = kDefaultRewardMax;
  std::string bannerUnit;
  std::string interstitialUnit;
  std::string shareAppKey;
  std::string storeLink;
  std::string shareImage;
  std::string microblogAppKey;
  std::string microblogAppSecret;
  std::string microblogRedirectUri;
  std::string messengerAppId;
  std::string messengerAppSecret;
  std::string chatSpaceAppId;
  std::string chatSpaceAppKey;

  // Which services have the settings they need; set by check().
  bool analyticsUsable = false;
  bool videoAdUsable = false;
  bool bannerAdUsable = false;
  bool shareUsable = false;
  // One line per bad or missing value, naming the setting (never its value).
  std::vector<std::string> problems;
  // Whether the settings came from a file.
  bool fromFile = false;

  static constexpr int32_t kDefaultRewardMax = 100;
  static constexpr int32_t kLargestRewardMax = 1'000'000;

  // Checks every value against its form and sets the usable flags and problems.
  void check();
};

struct SettingsResult {
  ServiceSettings settings;
  // Why the settings cannot be used (the app then exits with status 2); empty when they can.
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads a settings text; `source` names it in errors.
SettingsResult parseServiceSettings(std::string_view json, const std::string& source);
// The named file, or else the default one (defaultSettingsPath), whose absence gives the
// defaults. `servicesOption` (--services) wins over the file's "services".
SettingsResult loadServiceSettings(const std::string& namedFile, const std::string& servicesOption);
// $XDG_CONFIG_HOME/puzzlebattle/settings.json (an absolute XDG_CONFIG_HOME only), else
// $HOME/.config/puzzlebattle/settings.json; empty without a home.
std::string defaultSettingsPath();
// Whether `mode` names a service set ("default" or "fake").
bool isServicesMode(std::string_view mode);
// How a credential shows in a log: its length only.
std::string maskSecret(std::string_view value);

}  // namespace host::ext
