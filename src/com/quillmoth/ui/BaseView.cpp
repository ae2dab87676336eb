#include "com/quillmoth/ui/BaseView.h"

#include <utility>

#include "com/quillmoth/manager/LoadingMgr.h"
#include "com/quillmoth/manager/PopupMgr.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/Trace.h"
#include "host/filesystem/File.h"
#include "tovan/engine/EngConstant.h"

namespace com::quillmoth::ui {

using tovan::engine::sym::SymAssetManager;

BaseView::BaseView() = default;
BaseView::~BaseView() = default;

const host::ClassInfo& BaseView::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui::BaseView",
                                    &engine::display::Sprite::staticClassInfo());
  return info;
}
const host::ClassInfo& BaseView::classInfo() const { return staticClassInfo(); }

void BaseView::show(bool isPopup, const host::Function& callback) {
  if (isPopup) manager::PopupMgr::show(host::Ref<DisplayObject>(this), 0, 0.5, false, callback);
}

host::Ref<SymAssetManager> BaseView::symAssetManager() const { return _symAssetManager; }

void BaseView::setAssetsScource(const std::string& idName, const std::vector<std::string>& symNames,
                                const host::Value& extraAssets) {
  if (_disposed) return;
  if (!_holdsOverlay) {
    manager::LoadingMgr::show("");
    _holdsOverlay = true;
  }
  _symAssetManager = BaseLoaderCache::getLoader(idName, false);
  if (!_holdsShare || _cacheName != idName) {
    if (_holdsShare) BaseLoaderCache::giveShare(_cacheName);
    BaseLoaderCache::takeShare(idName);
    _holdsShare = true;
    _cacheName = idName;
  }
  // A load already running on this manager (another view of the same package) refuses new
  // entries: this one starts when that one ends.
  host::Weak<BaseView> self(this);
  BaseLoaderCache::whenIdle(idName, host::Function([self, symNames, extraAssets]() {
                              if (host::Ref<BaseView> view = self.lock()) {
                                if (!view->_disposed) view->loadNow(symNames, extraAssets);
                              }
                            }));
}

void BaseView::loadNow(const std::vector<std::string>& symNames, const host::Value& extraAssets) {
  const std::string scale = std::to_string(tovan::engine::EngConstant::scale);
  host::Ref<host::filesystem::File> appDir = host::filesystem::File::applicationDirectory();
  for (const std::string& name : symNames) {
    const std::string path = "assets/art_ios/" + scale + "x/" + name + "/";
    host::traceLine(path);
    _symAssetManager->enqueue(
        name,
        host::make<host::Array>(std::vector<host::Value>{host::Value(appDir->resolvePath(path))}),
        24);
  }
  if (!extraAssets.isNullish()) {
    if (auto list = extraAssets.as<host::Array>()) {
      _symAssetManager->enqueueOtherAssets(list->items());
    } else {
      _symAssetManager->enqueueOtherAssets(std::span<const host::Value>(&extraAssets, 1));
    }
  }
  // The closure outlives a view disposed mid-load; it only finds the view gone.
  host::Weak<BaseView> self(this);
  BaseLoaderCache::loadQueue(_cacheName, host::Function([self](double ratio) {
                               if (ratio != 1) return;
                               if (host::Ref<BaseView> view = self.lock()) view->loadEnded();
                             }));
}

void BaseView::holdWhileLoading() {
  if (_holdsOverlay && !_disposed) _heldWhileLoading = host::Ref<BaseView>(this);
}

void BaseView::loadEnded() {
  if (_disposed) return;
  if (_holdsOverlay) {
    _holdsOverlay = false;
    manager::LoadingMgr::hide();
  }
  // The hold goes once assetsLoaded has returned (it shows the view, or disposes it).
  const host::Ref<BaseView> held = std::move(_heldWhileLoading);
  assetsLoaded();
}

void BaseView::assetsLoaded() {}

bool BaseView::isShow() const { return parent() != nullptr; }

void BaseView::setBackImage() {}

void BaseView::dispose() {
  // The hold may be the view's last reference: it goes when this call ends.
  const host::Ref<BaseView> held = std::move(_heldWhileLoading);
  const bool first = !_disposed;
  _disposed = true;
  engine::display::Sprite::dispose();
  if (!first) return;
  if (_holdsOverlay) {
    _holdsOverlay = false;
    manager::LoadingMgr::hide();
  }
  if (_holdsShare) {
    _holdsShare = false;
    BaseLoaderCache::giveShare(_cacheName);
  }
}

}  // namespace com::quillmoth::ui
