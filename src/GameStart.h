// The game's document class: it settles the native stage, keeps the device awake, shows the two
// native splash pictures and starts the engine with EngineBase as the main class on the
// 640 × 1136 design. It mutes the sound while the application is in the background and, on
// return, unmutes it unless the player had muted it before.
#pragma once

#include <array>
#include <string>

#include "tovan/engine/EngStarup.h"

class GameStart : public tovan::engine::EngStarup {
 public:
  GameStart();
  ~GameStart() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Channels of the analytics service; only the first is used.
  std::array<std::string, 5> arr{"ios appstore", "", "", "", ""};

  // internal:
  bool deactived() const { return _deactived; }

 protected:
  virtual void onAddedToStage(host::events::Event* event);
  virtual void startEngine();

 private:
  void activeHandler(host::events::Event* e) override;
  void deactiveHandler(host::events::Event* e) override;
  // Both splash pictures cover the screen at its current size.
  void fitSplash();

  bool _deactived = false;
  bool _isMute = false;
};
