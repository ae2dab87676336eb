// The game-analytics service: the calls the game makes, nothing comes back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Object.h"

namespace host::ext {

class AnalyticsService : public Object {
 public:
  static constexpr std::string_view ACCOUNT_ANONYMOUS = "anonymous";

  static Ref<AnalyticsService> getInstance();

  virtual void start(const std::string& appId, const std::string& channel) = 0;
  virtual void setAccount(const std::string& accountId, std::string_view accountType) = 0;
  // The device's id as the service knows it; empty when it has none.
  virtual std::string deviceId() const = 0;
  virtual void onPause() = 0;
  virtual void missionBegin(const std::string& mission) = 0;
  virtual void missionCompleted(const std::string& mission) = 0;
  virtual void missionFailed(const std::string& mission, const std::string& cause) = 0;
  // An event of the game's own with text entries, in order.
  virtual void customEvent(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& data) = 0;
  virtual void virtualCurrencyReward(int32_t amount, const std::string& reason) = 0;
};

}  // namespace host::ext
