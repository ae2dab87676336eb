/*
 * Checks how service settings are read from JSON text, from a named file and from the default
 * place, and how each service is judged usable. There are two levels of failure: a text or file
 * that cannot be used at all sets `error`, while a bad or missing value keeps the result ok, adds
 * an entry to `problems` and switches off the service it belongs to. One well-formed JSON text is
 * the base for most tests, which load it as it is or replace one piece of it. The file test also
 * redirects XDG_CONFIG_HOME, which is shared by the whole process, and puts it back at the end.
 */
#include "host/ext/ServiceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace host::ext {
namespace {

// Well-formed values of every setting (made up for the test).
constexpr const char* kValid = R"({
  "services": "fake",
  "analytics": {"appId": "0123456789ABCDEF0123456789ABCDEF"},
  "videoAd": {
    "android": {"appId": "0123456789abcdef01234567",
                "appSignature": "0123456789abcdef0123456789abcdef01234567"},
    "ios": {"appId": "76543210fedcba9876543210",
            "appSignature": "76543210fedcba9876543210fedcba9876543210"},
    "rewardMax": 50
  },
  "bannerAd": {"bannerUnit": "pub-house-1234567890123456/1234567890",
               "interstitialUnit": "pub-house-1234567890123456/0987654321"},
  "share": {
    "appKey": "0123456789ab",
    "storeLink": "https://example.org/game",
    "image": "https://example.org/share.png",
    "microblog": {"app_key": "1234567890", "app_secret": "0123456789abcdef0123456789abcdef",
                  "redirect_uri": "https://example.org/auth"},
    "messengerTimeline": {"app_id": "ab0123456789abcdef",
                          "app_secret": "fedcba9876543210fedcba9876543210"},
    "chatSpace": {"app_id": "1234567890", "app_key": "Ab28Hc60Qx94Kx45"}
  }
})";

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next load. The parent folder must already exist, since opening a stream does not create it.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(ServiceSettingsTest, WellFormedSettingsMakeEveryServiceUsable) {
  // The second argument only names the source in error messages; no file of that name is read.
  const SettingsResult r = parseServiceSettings(kValid, "s.json");
  ASSERT_TRUE(r.ok()) << r.error;
  const ServiceSettings& s = r.settings;
  EXPECT_EQ(s.services, "fake");
  EXPECT_EQ(s.videoRewardMax, 50);
  EXPECT_EQ(s.storeLink, "https://example.org/game");
  EXPECT_EQ(s.chatSpaceAppKey, "Ab28Hc60Qx94Kx45");
  EXPECT_TRUE(s.analyticsUsable && s.videoAdUsable && s.bannerAdUsable && s.shareUsable);
  EXPECT_TRUE(s.problems.empty());
}

TEST(ServiceSettingsTest, ABadOrMissingValueLeavesOnlyItsServiceUnusableAndIsNamedNotShown) {
  // One row swaps `from` for `to` in the valid text, then states the first problem expected and
  // the four usable flags that should result. In each row exactly one flag is false, which shows
  // that a bad value does not spill over to other services.
  struct Case {
    const char* what;
    std::string from, to;  // replaced in kValid
    const char* problem;
    bool analytics, video, banner, share;
  };
  // Each `from` must match the text literally, and its first occurrence must be the intended
  // setting. The last row includes the following "app_key" for that reason: the same ten digits
  // appear earlier as the microblog key, and the longer pattern skips that one. The reward row
  // uses 0 because it lies just below the allowed range of 1 to 1000000.
  const Case cases[] = {
      {"lowercase analytics id", "0123456789ABCDEF0123456789ABCDEF",
       "0123456789abcdef0123456789abcdef", "analytics.appId does not have its form", false, true,
       true, true},
      {"short signature", "0123456789abcdef0123456789abcdef01234567", "0123",
       "videoAd.android.appSignature does not have its form", true, false, true, true},
      {"reward maximum 0", "\"rewardMax\": 50", "\"rewardMax\": 0",
       "videoAd.rewardMax is not a whole number from 1 to 1000000", true, false, true, true},
      {"ad unit without prefix", "pub-house-1234567890123456/1234567890",
       "1234567890123456/1234567890", "bannerAd.bannerUnit does not have its form", true, true,
       false, true},
      {"missing share key", "\"appKey\": \"0123456789ab\"", "\"appKey\": \"\"",
       "share.appKey is missing", true, true, true, false},
      {"plain http store link", "https://example.org/game", "http://example.org/game",
       "share.storeLink is not an https link", true, true, true, false},
      {"a number for a text", "\"1234567890\", \"app_key\"", "1234567890, \"app_key\"",
       "share.chatSpace.app_id is not a text", true, true, true, false},
  };
  for (const Case& c : cases) {
    std::string text = kValid;
    const size_t at = text.find(c.from);
    // Stops before replace(), which would throw on a position of npos and hide which row has a
    // stale pattern.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    const SettingsResult r = parseServiceSettings(text, "s.json");
    // A bad value is not an error of the whole text: the result stays ok and the defect is listed
    // in `problems`.
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
    const ServiceSettings& s = r.settings;
    EXPECT_EQ(s.analyticsUsable, c.analytics) << c.what;
    EXPECT_EQ(s.videoAdUsable, c.video) << c.what;
    EXPECT_EQ(s.bannerAdUsable, c.banner) << c.what;
    EXPECT_EQ(s.shareUsable, c.share) << c.what;
    // Has to stop the test, since front() on an empty vector is undefined.
    ASSERT_FALSE(s.problems.empty()) << c.what;
    EXPECT_EQ(s.problems.front(), c.problem) << c.what;
    for (const std::string& p : s.problems) {
      // Searching for an empty string succeeds at position 0 in any text, so an empty replacement
      // would fail the check without a leak.
      if (!c.to.empty()) {
        EXPECT_EQ(p.find(c.to), std::string::npos) << c.what << ": " << p;
      }
    }
  }
}

TEST(ServiceSettingsTest, TextsThatCannotBeUsedAreRefusedWithTheirCause) {
  // The last two rows share one message: a mode of the wrong JSON type is treated like an unknown
  // word.
  const std::pair<const char*, const char*> bad[] = {
      {"{\"services\": ", "the settings file 's.json' is not JSON: "},
      {"[1, 2]", "the settings file 's.json' does not hold a JSON object"},
      {"{\"services\": \"real\"}",
       "the settings file 's.json' names an unknown services mode (\"default\" or \"fake\")"},
      {"{\"services\": 1}",
       "the settings file 's.json' names an unknown services mode (\"default\" or \"fake\")"},
  };
  for (const auto& [text, error] : bad) {
    const SettingsResult r = parseServiceSettings(text, "s.json");
    // Only the beginning is compared, because the "is not JSON" message carries further detail
    // after its colon. An error shorter than the expected text, including none at all, still
    // fails.
    EXPECT_EQ(r.error.substr(0, std::string(error).size()), error) << text;
  }
}

TEST(ServiceSettingsTest, FilesAndTheServicesOption) {
  testsupport::TempFolder folder;
  write(folder / "good.json", kValid);
  write(folder / "broken.json", "{");

  SettingsResult r = loadServiceSettings(folder / "good.json", "default");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.settings.services, "default");  // the option wins over the file
  EXPECT_TRUE(r.settings.shareUsable);

  r = loadServiceSettings(folder / "missing.json", "");
  // The operator / binds tighter than +, so the path is joined first and then placed in the
  // message. The reason at the end is the system's own text for a file that does not exist.
  EXPECT_EQ(r.error, "cannot read the settings file '" + folder / "missing.json" +
                         "': No such file or directory");
  r = loadServiceSettings(folder.path(), "");
  // A folder has its own message; on Linux, opening one for reading can succeed and fail only at
  // the first read.
  EXPECT_EQ(r.error, "cannot read the settings file '" + folder.path() + "': it is a folder");
  r = loadServiceSettings(folder / "broken.json", "");
  EXPECT_NE(r.error.find("is not JSON"), std::string::npos) << r.error;
  // The file itself is good here, so the error can come only from the option value, which is held
  // to the same two modes as the file.
  r = loadServiceSettings(folder / "good.json", "real");
  EXPECT_EQ(r.error, "--services needs \"default\" or \"fake\", not 'real'");

  // No file named and none at the default place: the defaults, nothing usable.
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied now, because the pointer returned by getenv() may no longer be valid after the setenv()
  // below.
  const std::string saved = oldConfig ? oldConfig : "";
  setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  EXPECT_EQ(defaultSettingsPath(), folder.path() + "/puzzlebattle/settings.json");
  // Unlike a missing file that was named, a missing default file is no error. The temporary folder
  // has no "puzzlebattle" folder yet, so nothing is found.
  r = loadServiceSettings("", "");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.settings.services, "default");
  EXPECT_EQ(r.settings.videoRewardMax, ServiceSettings::kDefaultRewardMax);
  EXPECT_FALSE(r.settings.analyticsUsable || r.settings.videoAdUsable ||
               r.settings.bannerAdUsable || r.settings.shareUsable);
  // A default file that exists is read like a named one.
  std::filesystem::create_directories(folder / "puzzlebattle");
  write(folder / "puzzlebattle/settings.json", kValid);
  // The same call as before now finds a file, and with no option given the mode "fake" comes from
  // that file.
  r = loadServiceSettings("", "");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.settings.services, "fake");
  // `oldConfig` serves only as a null test here; the text comes from the copy. A variable that was
  // not set is removed again, since an empty value is not the same as none.
  if (oldConfig) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(ServiceSettingsTest, TheExampleFileHoldsEveryKeyWithEmptyValues) {
  // The source folder comes from the build as a macro, so the test does not depend on the working
  // directory.
  std::ifstream in(std::string(HK_SOURCE_DIR) + "/app/settings.example.json");
  ASSERT_TRUE(in);
  // The {} becomes the end-of-stream iterator, so the whole file is read.
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const SettingsResult r = parseServiceSettings(text, "example");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.settings.services, "default");
  // Every credential is named as missing, and nothing else is wrong.
  EXPECT_EQ(r.settings.problems.size(), 15u);
  for (const std::string& p : r.settings.problems) {
    // The ending separates an empty value from a malformed one, whose message ends differently, as
    // in "does not have its form".
    EXPECT_TRUE(p.ends_with(" is missing")) << p;
  }
}

TEST(ServiceSettingsTest, SecretsShowByLengthOnly) {
  EXPECT_EQ(maskSecret(""), "(none)");
  // Only the length is revealed: eight characters in, the number 8 out, and none of the characters
  // themselves.
  EXPECT_EQ(maskSecret("abcd1234"), "(8 characters, hidden)");
}

}  // namespace
}  // namespace host::ext
