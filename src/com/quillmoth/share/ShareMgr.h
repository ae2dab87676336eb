// The game's side of the social sharing service: one fixed message (title,
// text, image and the game's store link) to the microblog, the messenger's
// timeline and the chat platform's space. Every completed share pays 50 of the
// premium currency, three times a local day at most. Made at the first share
// request and kept for the run.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/Object.h"
#include "host/core/PlainObject.h"
#include "host/core/Value.h"

namespace host::ext {
class ShareService;
}

namespace com::quillmoth::share {

class ShareMgr : public host::Object {
 public:
  // Platform ids of the service.
  static constexpr int32_t MICROBLOG = 1;
  static constexpr int32_t MESSENGER_TIMELINE = 23;
  static constexpr int32_t CHAT_SPACE = 6;

  // The single instance, made on first use: opens and configures the service.
  static ShareMgr& get();
  ShareMgr();

  // Shares straight to one platform.
  void shareToPlatform(int32_t platformID);
  // The service's menu of the three platforms, at (320, 460).
  void shareMenuShow();
  // The service's answers.
  void onComplete(int32_t platform, const std::string& action, const host::Value& res);
  void onCancel(int32_t platform, const std::string& action);
  void onError(int32_t platform, const std::string& action, const host::Value& err);

  // Shares that still pay today, 3 … 0, for the bottom bar; opens no service.
  static int32_t sharesLeftToday();

  // The message shared.
  host::Ref<host::PlainObject> content() const;

  host::Ref<host::ext::ShareService> share;

  // internal:
  static void resetForTests();
};

}  // namespace com::quillmoth::share
