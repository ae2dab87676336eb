/*
 * Holds the analytics service in use in one static slot, filled with a recorder on first use and
 * replaceable at run time.
 */
#include "com/quillmoth/services/GameAnalytics.h"

namespace com::quillmoth::services {

namespace {

std::shared_ptr<GameAnalytics>& slot() {
  static std::shared_ptr<GameAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  return analytics;
}

}  // namespace

GameAnalytics& GameAnalytics::current() { return *slot(); }

// Drops the slot's share of the old service. A reference taken earlier from current() stays valid
// only while something else owns that object, so fetch it again after a change.
void GameAnalytics::set(std::shared_ptr<GameAnalytics> analytics) {
  slot() = analytics ? std::move(analytics) : std::make_shared<RecordingAnalytics>();
}

void RecordingAnalytics::missionBegin(const std::string& mission) {
  calls.push_back("missionBegin(" + mission + ")");
}

void RecordingAnalytics::missionCompleted(const std::string& mission) {
  calls.push_back("missionCompleted(" + mission + ")");
}

void RecordingAnalytics::missionFailed(const std::string& mission, const std::string& cause) {
  calls.push_back("missionFailed(" + mission + ", " + cause + ")");
}

}  // namespace com::quillmoth::services
