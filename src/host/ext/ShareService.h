// The social sharing service, as the game's glue calls it. The outcome of a
// share reaches the three callbacks of setPlatformActionListener in a later
// frame than the call: onComplete(platform, action, result),
// onError(platform, action, error) and onCancel(platform, action), platform an
// int, action a String, result and error plain objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/Function.h"
#include "host/core/Object.h"
#include "host/core/PlainObject.h"

namespace host::ext {

class ShareService : public Object {
 public:
  // The menu's arrow may point to any side.
  static constexpr int ARROW_ANY = 15;
  // The share content's "type": a web page.
  static constexpr int CONTENT_WEB_PAGE = 2;

  static Ref<ShareService> getInstance();

  virtual void open(const std::string& appKey, bool statistics) = 0;
  void setPlatformActionListener(const Function& onComplete, const Function& onError,
                                 const Function& onCancel);
  // The keys of one platform (texts only).
  virtual void setPlatformConfig(int32_t platform, const Ref<PlainObject>& config) = 0;
  // The menu of every configured platform (`platforms` null) at (x, y).
  virtual void showShareMenu(const Value& platforms, const Ref<PlainObject>& content, double x,
                             double y, int arrow) = 0;
  virtual void shareContent(int32_t platform, const Ref<PlainObject>& content) = 0;

 protected:
  void reportComplete(int32_t platform, const std::string& action, const Ref<PlainObject>& result);
  void reportError(int32_t platform, const std::string& action, const Ref<PlainObject>& error);
  void reportCancel(int32_t platform, const std::string& action);

 private:
  Function mOnComplete;
  Function mOnError;
  Function mOnCancel;
};

}  // namespace host::ext
