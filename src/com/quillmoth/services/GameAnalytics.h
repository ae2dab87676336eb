// The game-analytics service as the game calls it. The native service is bound
// by the start-up; until then (and in tests) a RecordingAnalytics keeps every
// call as one line of text.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace com::quillmoth::services {

class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;

  virtual void missionBegin(const std::string& mission) = 0;
  virtual void missionCompleted(const std::string& mission) = 0;
  virtual void missionFailed(const std::string& mission, const std::string& cause) = 0;

  // The service in use: a RecordingAnalytics until another is set; set(null)
  // puts a fresh recording one back.
  static GameAnalytics& current();
  static void set(std::shared_ptr<GameAnalytics> analytics);
};

// Keeps each call as "<call>(<arguments joined by ", ">)".
class RecordingAnalytics : public GameAnalytics {
 public:
  void missionBegin(const std::string& mission) override;
  void missionCompleted(const std::string& mission) override;
  void missionFailed(const std::string& mission, const std::string& cause) override;

  std::vector<std::string> calls;
};

}  // namespace com::quillmoth::services
