#include "com/quillmoth/ui/BaseView.h"

#include <utility>
#include <vector>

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

namespace {
// The views held by their running load. A list of the process rather than a reference a view
// keeps to itself, so a load that never ends (a run or a test stopped mid-load) leaves no cycle.
std::vector<host::Ref<BaseView>>& viewsHeldWhileLoading() {
  static std::vector<host::Ref<BaseView>> views;
  return views;
}

// Takes `view` out of the list; the caller's copy keeps it alive until the caller is done.
host::Ref<BaseView> takeHeld(BaseView* view) {
  auto& views = viewsHeldWhileLoading();
  for (auto it = views.begin(); it != views.end(); ++it) {
    if (it->get() == view) {
      host::Ref<BaseView> held = std::move(*it);
      views.erase(it);
      return held;
    }
  }
  return {};
}
}  // namespace

void BaseView::holdWhileLoading() {
  if (_holdsOverlay && !_disposed && !_heldWhileLoading) {
    _heldWhileLoading = true;
    viewsHeldWhileLoading().push_back(host::Ref<BaseView>(this));
  }
}

void BaseView::resetForTests() {
  std::vector<host::Ref<BaseView>> views = std::move(viewsHeldWhileLoading());
  viewsHeldWhileLoading().clear();
  for (const host::Ref<BaseView>& view : views) view->_heldWhileLoading = false;
}

void BaseView::loadEnded() {
  if (_disposed) return;
  if (_holdsOverlay) {
    _holdsOverlay = false;
    manager::LoadingMgr::hide();
  }
  // The hold goes once assetsLoaded has returned (it shows the view, or disposes it).
  const host::Ref<BaseView> held = _heldWhileLoading ? takeHeld(this) : host::Ref<BaseView>();
  _heldWhileLoading = false;
  assetsLoaded();
}

void BaseView::assetsLoaded() {}

bool BaseView::isShow() const { return parent() != nullptr; }

void BaseView::setBackImage() {}

void BaseView::dispose() {
  // The hold may be the view's last reference: it goes when this call ends.
  const host::Ref<BaseView> held = _heldWhileLoading ? takeHeld(this) : host::Ref<BaseView>();
  _heldWhileLoading = false;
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
