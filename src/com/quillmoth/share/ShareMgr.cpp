/*
 * Links the share service to the game's share reward. The constructor opens the service, registers
 * three outcome handlers and configures the platforms; both ways of sharing send the same
 * content() and return without a result. The outcome arrives later in a handler, and only
 * completion goes on to NetManager, which decides whether the share pays. The dispatcher is told
 * only about paid shares.
 */
#include "com/quillmoth/share/ShareMgr.h"

#include "com/quillmoth/game/S_GameInfo.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/events/EventDispatcher.h"
#include "host/core/JSON.h"
#include "host/ext/Services.h"
#include "host/ext/ShareService.h"

namespace com::quillmoth::share {

using host::Value;
using host::ext::ShareService;
using utils::Logger;

namespace {

host::Ref<ShareMgr>& instance() {
  static host::Ref<ShareMgr> mgr;
  return mgr;
}

constexpr const char* kText = "成功干掉了一波fenrow，爷的实力你可以感受一下！";

// Takes pointers so that the settings strings are not copied into the initializer list; each must
// stay valid until the call returns.
host::Ref<host::PlainObject> config(
    std::initializer_list<std::pair<const char*, const std::string*>> entries) {
  auto object = host::make<host::PlainObject>();
  for (const auto& [key, value] : entries) object->set(key, *value);
  return object;
}

// A missing result becomes an empty string, so the log line keeps its four values.
std::string jsonText(const Value& v) {
  return v.isNull() || v.isUndefined() ? std::string() : host::JSON::stringify(v);
}

}  // namespace

// The first call constructs the manager and so opens the share service; until then no handler is
// registered.
ShareMgr& ShareMgr::get() {
  if (!instance()) instance() = host::make<ShareMgr>();
  return *instance();
}

// The app key and platform settings are read once, here, so they have to be filled in before the
// first get(). content() differs: it reads its links and image anew for each share.
ShareMgr::ShareMgr() {
  const host::ext::ServiceSettings& s = host::ext::Services::settings();
  share = ShareService::getInstance();
  share->open(s.shareAppKey, true);
  // Weak: the service must not keep the glue alive.
  share->setPlatformActionListener(host::Function(this, &ShareMgr::onComplete),
                                   host::Function(this, &ShareMgr::onError),
                                   host::Function(this, &ShareMgr::onCancel));
  share->setPlatformConfig(MICROBLOG, config({{"app_key", &s.microblogAppKey},
                                              {"app_secret", &s.microblogAppSecret},
                                              {"redirect_uri", &s.microblogRedirectUri}}));
  share->setPlatformConfig(MESSENGER_TIMELINE, config({{"app_id", &s.messengerAppId},
                                                       {"app_secret", &s.messengerAppSecret}}));
  share->setPlatformConfig(
      CHAT_SPACE, config({{"app_id", &s.chatSpaceAppId}, {"app_key", &s.chatSpaceAppKey}}));
}

host::Ref<host::PlainObject> ShareMgr::content() const {
  const host::ext::ServiceSettings& s = host::ext::Services::settings();
  auto c = host::make<host::PlainObject>();
  c->set("title", "我在玩marrowick");
  c->set("titleUrl", s.storeLink);
  c->set("text", kText);
  c->set("imageUrl", s.shareImage);
  c->set("site", "marrowick");
  c->set("siteUrl", s.storeLink);
  c->set("description", kText);
  c->set("type", ShareService::CONTENT_WEB_PAGE);
  return c;
}

// Returns nothing about success; the outcome reaches onComplete(), onError() or onCancel().
void ShareMgr::shareToPlatform(int32_t platformID) { share->shareContent(platformID, content()); }

void ShareMgr::shareMenuShow() {
  share->showShareMenu(Value::null(), content(), 320, 460, ShareService::ARROW_ANY);
}

void ShareMgr::onComplete(int32_t platform, const std::string& action, const Value& res) {
  Logger::log({Value("share complete"), Value(platform), Value(action), Value(jsonText(res))});
  bool paid = false;
  // The callback writes to a local by reference, and the next line reads it. This depends on
  // shareReward() answering before it returns; a later answer would come too late for the check
  // and write to a variable that no longer exists.
  manager::NetManager::get().shareReward(host::Function([&paid](bool ok) { paid = ok; }));
  if (!paid) return;  // the day's three paid shares are made
  const auto& hub = game::S_GameInfo::dispatcher();
  // Reached only when the reward was paid. With two shares paid today, the third sends both
  // events; a fourth leaves paid false and sends neither.
  hub->dispatchEventWith(game::S_GameInfo::INFO_SHARE_COUNT);
  hub->dispatchEventWith(game::S_GameInfo::INFO_UPDATE);
}

// Only logs. shareReward() is not called, so a cancelled share uses up none of the day's paid
// shares.
void ShareMgr::onCancel(int32_t platform, const std::string& action) {
  Logger::log({Value("share cancel"), Value(platform), Value(action)});
}

// Like a cancel, a failed share is logged and leaves the reward and the day's count untouched.
void ShareMgr::onError(int32_t platform, const std::string& action, const Value& err) {
  Logger::log({Value("share error"), Value(platform), Value(action), Value(jsonText(err))});
}

int32_t ShareMgr::sharesLeftToday() { return manager::NetManager::get().sharesLeftToday(); }

// Releases the static reference; the next get() builds a new manager and runs the whole service
// setup again.
void ShareMgr::resetForTests() { instance() = nullptr; }

}  // namespace com::quillmoth::share
