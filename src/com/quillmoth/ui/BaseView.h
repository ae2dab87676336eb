// The base of every screen and popup drawn from symbol packages: it names its packages, has them
// loaded under the loading overlay through the package cache, builds itself from their symbols
// in `assetsLoaded` once they are there, and shows itself, as a popup when it is one.
//
// Ownership: the view shares its manager with the cache (one manager per package name for the
// whole run). A view that asked for packages holds one share of that manager and one share of
// the loading overlay; it gives the overlay share back when its load ends or in `dispose`,
// whichever comes first, and its manager share in `dispose` (the last share clears the
// manager). A view disposed before its load ends never runs `assetsLoaded`.
// A view its caller makes and forgets (a popup that shows itself once its packages are in) asks
// its running load to hold it (holdWhileLoading): the view then holds a reference to itself
// until `assetsLoaded` has returned or it is disposed, whichever comes first; by then whoever
// shows it (the popup layer) holds it.
#pragma once

#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "host/core/Function.h"
#include "host/core/Value.h"
#include "tovan/engine/sym/SymAssetManager.h"

namespace com::quillmoth::ui {

class BaseView : public engine::display::Sprite {
 public:
  BaseView();
  ~BaseView() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // As a popup: centred over the dim, grown in, then `callback` (may be empty). Otherwise
  // nothing: the scene manager puts scenes on their layer.
  virtual void show(bool isPopup = false, const host::Function& callback = host::Function());
  // The manager of the view's packages; null before setAssetsScource.
  virtual host::Ref<tovan::engine::sym::SymAssetManager> symAssetManager() const;
  // Loads the packages `symNames` (each from "assets/art_ios/<scale>x/<name>/") and the extra
  // assets (null, one file or path, or an Array of them) into the manager cached under
  // `idName`, under the loading overlay, then runs assetsLoaded(). While another view's load
  // on that manager is running, this load starts when that one ends.
  virtual void setAssetsScource(const std::string& idName, const std::vector<std::string>& symNames,
                                const host::Value& extraAssets = host::Value(nullptr));
  // Builds the view from `symAssetManager()->getSym(name)`; nothing here.
  virtual void assetsLoaded();
  // Whether the view has a parent.
  virtual bool isShow() const;
  virtual void setBackImage();
  // The sprite's own disposal, then the view's overlay share (when its load is still running)
  // and its share of the manager go back. A second call does nothing more.
  void dispose() override;
  // Lets go of every view still held by a load that has not ended (a test's end).
  static void resetForTests();

 protected:
  // Keeps the view alive while its load runs (above); nothing when no load is running.
  void holdWhileLoading();

  host::Ref<tovan::engine::sym::SymAssetManager> _symAssetManager;

 private:
  void loadNow(const std::vector<std::string>& symNames, const host::Value& extraAssets);
  void loadEnded();

  std::string _cacheName;
  bool _holdsShare = false;    // of the cached manager
  bool _holdsOverlay = false;  // of the loading overlay
  bool _disposed = false;
  bool _heldWhileLoading = false;  // in the list of views held by their running load
};

}  // namespace com::quillmoth::ui
