// What a loader is asked to load: a location of the application folder (a relative path, an
// "app:/" URL, or a "file://" URL or absolute path inside the folder).
#pragma once

#include <string>

#include "host/core/Object.h"

namespace host::net {

class URLRequest : public Object {
 public:
  explicit URLRequest(std::string url = {}) : mUrl(std::move(url)) {}

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  const std::string& url() const { return mUrl; }
  void setUrl(std::string value) { mUrl = std::move(value); }

 private:
  std::string mUrl;
};

}  // namespace host::net
