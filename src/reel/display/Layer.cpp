/*
 * Finds the keyframe that holds a given frame and applies its placement to a display that already
 * sits in the movie. The constructor makes the displays and adds them; drawFrame then moves a
 * keyframe index forward and switches the shown display when that index changes. The index does
 * not move back by itself, so frames must come in rising order until movieLooped resets it to 0.
 */
#include "reel/display/Layer.h"

#include <algorithm>

#include "engine/display/Sprite.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"
#include "reel/display/Library.h"
#include "reel/display/Movie.h"

namespace reel::display {

Layer::Layer(Movie& movie, const host::Ref<mold::LayerMold>& src, Library& library, bool flipbook)
    : mSrc(src), mName(src->name.value_or("")) {
  const auto& keyframes = mSrc->keyframes;
  if (keyframes.empty()) throw host::runtime_errors::indexOutOfRange(-1, 0);
  // The layer ends where its last keyframe ends: index 20 with duration 5 gives 25 frames, so 24
  // is the last frame drawn.
  mNumFrames = keyframes.back()->index + keyframes.back()->duration;
  const bool anySymbol = std::any_of(keyframes.begin(), keyframes.end(),
                                     [](const auto& kf) { return kf->ref.has_value(); });
  // With no symbol in any keyframe, one empty sprite holds the layer's place among the movie's
  // children. mDisplays stays unset, which makes drawFrame return at once.
  if (!flipbook && !anySymbol) {
    mCurrentDisplay = host::make<engine::display::Sprite>();
    movie.addChild(mCurrentDisplay);
  } else {
    mDisplays.emplace();
    mDisplays->reserve(keyframes.size());
    for (size_t i = 0; i < keyframes.size(); ++i) {
      const auto& ref = keyframes[i]->ref;
      host::Ref<engine::display::DisplayObject> display;
      // Neighbouring keyframes with the same symbol share one display, so a nested movie is not
      // replaced by a fresh one between them. Symbols A, A, B, A give three displays, since the
      // last A does not follow another A.
      if (i > 0 && keyframes[i - 1]->ref == ref)
        display = mDisplays->back();
      else if (!ref)
        display = host::make<engine::display::Sprite>();
      else
        display = library.createDisplayObject(*ref);
      mDisplays->push_back(display);
      display->setVisible(false);
      movie.addChild(display);
    }
    mCurrentDisplay = mDisplays->front();
    mCurrentDisplay->setVisible(true);
  }
  mCurrentDisplay->setName(mName);
  mCurrentAnimatable = dynamic_cast<engine::animation::IAnimatable*>(mCurrentDisplay.get());
}

const host::ClassInfo& Layer::staticClassInfo() {
  static const host::ClassInfo info("reel.display::Layer", &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& Layer::classInfo() const { return staticClassInfo(); }

void Layer::movieLooped() {
  mNeedsKeyframeUpdate = true;
  mKeyframeIdx = 0;
}

void Layer::advanceTime(double dt) {
  if (mCurrentAnimatable) {
    // The display may be replaced by what the advance triggers; keep it for the call.
    host::Ref<engine::display::DisplayObject> hold = mCurrentDisplay;
    mCurrentAnimatable->advanceTime(dt);
  }
}

void Layer::drawFrame(int32_t frame) {
  if (!mDisplays) return;
  const auto& keyframes = mSrc->keyframes;
  const int32_t last = int32_t(keyframes.size()) - 1;
  // Past its end the layer hides. The index jumps to the last keyframe without switching displays,
  // so the flag is set to make the next frame in range do the switch.
  if (frame >= mNumFrames) {
    mCurrentDisplay->setVisible(false);
    mKeyframeIdx = last;
    mNeedsKeyframeUpdate = true;
    return;
  }
  // Several keyframes may be passed in one call: with keyframes at 0, 5 and 10, going from frame 3
  // to 12 moves the index from 0 to 2.
  while (mKeyframeIdx < last && keyframes[mKeyframeIdx + 1]->index <= frame) {
    ++mKeyframeIdx;
    mNeedsKeyframeUpdate = true;
  }
  if (mNeedsKeyframeUpdate) {
    const host::Ref<engine::display::DisplayObject>& display = (*mDisplays)[mKeyframeIdx];
    if (display != mCurrentDisplay) {
      mCurrentDisplay->setName("");
      mCurrentDisplay->setVisible(false);
    }
    // This also runs when the display stays the same, after a loop or between keyframes that share
    // it, so a nested movie hears of each keyframe update.
    if (auto* nested = dynamic_cast<Movie*>(display.get())) nested->addedToLayer();
    mCurrentDisplay = display;
    mCurrentAnimatable = dynamic_cast<engine::animation::IAnimatable*>(display.get());
    mCurrentDisplay->setName(mName);
  }
  mNeedsKeyframeUpdate = false;

  const mold::KeyframeMold& kf = *keyframes[mKeyframeIdx];
  engine::display::DisplayObject& d = *mCurrentDisplay;
  // The last keyframe has no next one to blend towards, so it is applied as it stands even when
  // tweened.
  if (mKeyframeIdx == last || kf.index == frame || !kf.tweened) {
    d.setX(kf.x);
    d.setY(kf.y);
    d.setScaleX(kf.scaleX);
    d.setScaleY(kf.scaleY);
    d.setSkewX(kf.skewX);
    d.setSkewY(kf.skewY);
    d.setAlpha(kf.alpha);
  } else {
    // Progress through the keyframe is bent by the ease, whose size sets how much of the curve is
    // mixed in. At frame 5 of 10, p is 0.5; ease 1 gives 0.25 (slow start), ease -1 gives 0.75
    // (slow end), and ease 0.5 gives 0.375.
    double p = double(frame - kf.index) / kf.duration;
    const double e = kf.ease;
    if (e < 0)
      p = -e * (1 - (1 - p) * (1 - p)) + (1 - -e) * p;
    else if (e > 0)
      p = e * p * p + (1 - e) * p;
    const mold::KeyframeMold& next = *keyframes[mKeyframeIdx + 1];
    auto between = [p](double a, double b) { return a + (b - a) * p; };
    d.setX(between(kf.x, next.x));
    d.setY(between(kf.y, next.y));
    d.setScaleX(between(kf.scaleX, next.scaleX));
    d.setScaleY(between(kf.scaleY, next.scaleY));
    d.setSkewX(between(kf.skewX, next.skewX));
    d.setSkewY(between(kf.skewY, next.skewY));
    d.setAlpha(between(kf.alpha, next.alpha));
  }
  // Pivot and visibility are not blended; they hold the current keyframe's values until the next
  // one begins.
  d.setPivotX(kf.pivotX);
  d.setPivotY(kf.pivotY);
  d.setVisible(kf.visible);
}

host::geom::Rectangle& Layer::expandBounds(const engine::display::DisplayObject* targetSpace,
                                           host::geom::Rectangle& resultRect) const {
  if (!mSrc->keyframes[mKeyframeIdx]->ref) return resultRect;
  // An empty rectangle is filled directly, because a union would draw its own corner into the
  // result. Otherwise the edges are merged: (10, 10, 20, 20) with (25, 5, 10, 10) gives (10, 5,
  // 25, 25).
  if (resultRect.isEmpty()) {
    mCurrentDisplay->getBounds(targetSpace, &resultRect);
    return resultRect;
  }
  const host::geom::Rectangle b = mCurrentDisplay->getBounds(targetSpace);
  const double left = std::min(resultRect.x, b.x), top = std::min(resultRect.y, b.y);
  const double right = std::max(resultRect.right(), b.right());
  const double bottom = std::max(resultRect.bottom(), b.bottom());
  resultRect.setTo(left, top, right - left, bottom - top);
  return resultRect;
}

}  // namespace reel::display
