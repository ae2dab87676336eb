// The settings of a content load. The host decodes images completely before it reports a load
// complete, whatever the decoding policy says.
#pragma once

#include <string>

#include "host/core/Object.h"

namespace host::system {

class LoaderContext : public Object {
 public:
  static constexpr const char* ON_DEMAND = "onDemand";
  static constexpr const char* ON_LOAD = "onLoad";

  explicit LoaderContext(bool checkPolicyFile = false) : mCheckPolicyFile(checkPolicyFile) {}

  bool checkPolicyFile() const { return mCheckPolicyFile; }
  void setCheckPolicyFile(bool value) { mCheckPolicyFile = value; }
  const std::string& imageDecodingPolicy() const { return mImageDecodingPolicy; }
  void setImageDecodingPolicy(std::string value) { mImageDecodingPolicy = std::move(value); }

 private:
  bool mCheckPolicyFile;
  std::string mImageDecodingPolicy = ON_DEMAND;
};

}  // namespace host::system
