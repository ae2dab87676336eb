// The splash scene, on the native stage above the GPU picture: it reads the configuration
// archive, loads the shared art, sounds and particle files with a progress bar, parses the
// tables, registers the sounds, logs the player in and waits for a tap to open the tutorial or
// the chapter map.
//
// A fault on the way (an archive or entry that does not read, the shared package missing, an
// error from the tables, the sounds or the login) is written on the loading screen
// ("loadingTxt") and to the trace, so the screen never stalls without saying why.
#pragma once

#include <string>

#include "com/quillmoth/ui/IUserInterface.h"
#include "host/display/MovieClip.h"
#include "host/display/Sprite.h"
#include "host/display/Stage.h"
#include "host/text/TextField.h"

namespace host::events {
class MouseEvent;
}

namespace com::quillmoth::ui {

class SplashScreen2 : public host::display::Sprite, public IUserInterface {
 public:
  SplashScreen2();
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void init() override;
  // Nothing to do once shown.
  void ready() override {}
  void destroy() override;

  // internal: the steps, in the order they run.
  virtual void initXml();
  virtual void onAllZipComplete();
  virtual void zipParsefail(const std::string& text);
  virtual void iniAd();
  virtual void initUI();
  virtual void logoMove();
  virtual void initAssets();
  virtual void assetsComplete();
  virtual void flickerTip(const host::Ref<host::display::DisplayObject>& tip);
  virtual void start(host::events::MouseEvent* event);
  virtual void initData();
  // Opens the battle of `level` at once (the developer option); an unknown level is logged.
  void openLevel(int32_t level);
  // Writes a fault on the loading screen and to the trace.
  void showFault(const std::string& message);

 private:
  // Weak: the splash stands on that stage, which holds it.
  host::Weak<host::display::Stage> _stage;
  host::Ref<host::display::MovieClip> _splashScreen;
  host::Ref<host::text::TextField> _loadingTxt;
  host::Ref<host::display::DisplayObject> _loadingTxtMc, _loadingBg, _loadingBar, _maskMc;
  host::Ref<host::display::DisplayObject> _startTip;
  int logoSpeed = 10;
  int tipAlpha = 0;
  host::Ref<host::display::DisplayObject> _logoMc;
  bool mAssetsDone = false;
};

}  // namespace com::quillmoth::ui
