/*
 * Plays a timeline by rearranging a fixed pool of display objects. The constructor compiles the
 * raw frame records into typed placements once, and applyFrame then clears the children and puts
 * back those the frame places. While the clip plays, the package's update manager calls update,
 * which steps through the range from _startFrame to _endFrame, then wraps or stops. Jumps set that
 * range and the current frame before applying it. The pool owns the objects between frames, so
 * dispose has to release those that are not on display too.
 */
#include "tovan/engine/sym/display/SymMovieClip.h"

#include "engine/events/Event.h"
#include "engine/text/TextField.h"
#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymRecord.h"
#include "tovan/engine/sym/SymUpdateManager.h"
#include "tovan/engine/sym/blendmode/SymBlendMode.h"
#include "tovan/engine/sym/display/SymParticleSyetem.h"
#include "widgets/core/IWidgetDisplayObject.h"
#include "widgets/display/BatchedImage.h"

namespace tovan::engine::sym::display {

namespace {
using ::engine::display::DisplayObject;
using host::Array;
using host::Ref;
using host::Value;
using record::at;
using record::number;
using record::quoted;
using record::text;

}  // namespace

// Needs a frame array, though it may be empty. Ten frames give the range 0 … 9. The owner is
// stored before play(), which reaches the update manager through it.
SymMovieClip::SymMovieClip(const Ref<Array>& frames, const Ref<Array>& labels, Pool displayObjects,
                           const Ref<Sym>& ownerSym, const Ref<host::PlainObject>& frameEvents,
                           std::string_view symbolName)
    : _frames(frames),
      _labels(labels),
      _frameEvents(frameEvents),
      _displayObjects(std::move(displayObjects)) {
  if (!_frames) throw host::runtime_errors::nullReference();
  compileFrames(symbolName);
  _startFrame = 0;
  _endFrame = totalFrames() - 1;
  _ownerSym = ownerSym;
  // One before the first frame: nothing is drawn yet, and the first update steps to frame 0.
  _currentFrame = -1;
  if (_frameList.empty()) {
    host::trace("SymMovieClip: " + quoted(symbolName) + " has no frames; it never plays");
    return;
  }
  play(false);
}

SymMovieClip::~SymMovieClip() = default;

// Makes the playback state reachable by name through the property table. totalFrames and isPlay
// have a getter only and so cannot be written that way.
const host::ClassInfo& SymMovieClip::staticClassInfo() {
  static const host::ClassInfo info(
      "tovan.engine.sym.display::SymMovieClip", &SymSprite::staticClassInfo(),
      host::ClassKind::Sealed, [](host::PropertyTable& t) {
        t.add("currentFrame", &SymMovieClip::currentFrame, &SymMovieClip::setCurrentFrame);
        t.add("totalFrames", &SymMovieClip::totalFrames);
        t.add("loop", &SymMovieClip::loop, &SymMovieClip::setLoop);
        t.add("startFrame", &SymMovieClip::startFrame, &SymMovieClip::setStartFrame);
        t.add("endFrame", &SymMovieClip::endFrame, &SymMovieClip::setEndFrame);
        t.add("isPlay", &SymMovieClip::isPlay);
      });
  return info;
}
const host::ClassInfo& SymMovieClip::classInfo() const { return staticClassInfo(); }

// --- Building ----------------------------------------------------------------------------------

void SymMovieClip::compileFrames(std::string_view symbolName) {
  // Each record becomes a Placement: slot 0 is the symbol, 1 the kind, 2 to 9 the position, scale,
  // skew, alpha and name, and 10 the index in the symbol's pool entry. From slot 11 on, the
  // meaning depends on the kind. A frame that is not an array gets no placements and shows
  // nothing.
  const uint32_t count = _frames->length();
  _frameList.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    Frame& frame = _frameList[i];
    Ref<Array> records = _frames->at(i).as<Array>();
    const uint32_t n = records ? records->length() : 0;
    frame.placements.reserve(n);
    for (uint32_t j = 0; j < n; ++j) {
      Ref<Array> rr = records->at(j).as<Array>();
      const Array* r = rr.get();
      const std::string symbol = text(r, 0);
      const double index = number(r, 10, 0);
      DisplayObject* object = nullptr;
      for (const auto& [key, members] : _displayObjects) {
        if (key != symbol) continue;
        // The range is tested on the double before the cast, so a negative, NaN or too large index
        // never reaches it and ends in the error below. A fraction is cut off: 1.9 picks member 1.
        if (index >= 0 && index < static_cast<double>(members.size())) {
          object = members[static_cast<size_t>(index)].get();
        }
        break;
      }
      // A bad reference stops construction here, so applyFrame can use the object without a null
      // check.
      if (!object) {
        throw host::Error("SymMovieClip: " + quoted(symbolName) + " frame " + std::to_string(i) +
                          " places instance " + host::numberToString(index) + " of " +
                          quoted(symbol) + ", which the clip's pool does not hold");
      }
      Placement& p = frame.placements.emplace_back();
      p.object = object;
      // The cast is done once per placement; applyFrame then picks addChild or addQuickChild by
      // this flag.
      p.addWithEvents = dynamic_cast<::widgets::core::IWidgetEventDispatcher*>(object) != nullptr;
      const std::string kind = text(r, 1);
      p.kind = kind == Sym::dataKey_Scale9      ? Kind::S9
               : kind == Sym::dataKey_ShapeImg  ? Kind::ShapeImg
               : kind == Sym::dataKey_TextField ? Kind::Text
               : kind == Sym::dataKey_Particle  ? Kind::Particle
                                                : Kind::Other;
      p.x = number(r, 2, 0);
      p.y = number(r, 3, 0);
      p.scaleX = number(r, 4, 1);
      p.scaleY = number(r, 5, 1);
      p.skewX = number(r, 6, 0) * ANGLE_TO_RADIAN;
      p.skewY = number(r, 7, 0) * ANGLE_TO_RADIAN;
      p.alpha = number(r, 8, 1);
      p.name = text(r, 9);
      switch (p.kind) {
        case Kind::S9:
        case Kind::ShapeImg:
          // A record without a size takes the object's size at build time. Storing it lets a later
          // frame restore that size after another frame has changed it.
          p.width = number(r, 11, object->width());
          p.height = number(r, 12, object->height());
          p.blendMode = text(r, 13);
          break;
        case Kind::Text: {
          p.width = number(r, 11, object->width());
          p.height = number(r, 12, object->height());
          // The flag keeps "no font given" apart from an empty name: without it applyFrame leaves
          // the field's font alone. The alignment in slot 16 works the same way.
          p.hasFontName = !at(r, 13).isNullish();
          p.fontName = text(r, 13);
          p.color = host::toUint32(number(r, 14, 0));
          p.fontSize = number(r, 15, 12);
          p.hasHAlign = !at(r, 16).isNullish();
          p.hAlign = text(r, 16);
          p.italic = at(r, 17).toBoolean();
          p.bold = at(r, 18).toBoolean();
          Value t = at(r, 19);
          p.text = text(r, 19);
          // A carriage return or nothing keeps the text the field has.
          p.setsText = t.toBoolean() && p.text != "\r" && !p.text.empty();
          p.blendMode = text(r, 20);
          break;
        }
        default:
          // Kinds without size or text slots have their blend mode right after the pool index.
          p.blendMode = text(r, 11);
          break;
      }
    }
    if (_frameEvents) {
      // Events are keyed by the frame index as text, so frame 3 looks up "3".
      Value type = _frameEvents->get(std::to_string(i));
      if (!type.isNullish()) frame.event = type.toString();
    }
  }
  if (_labels) {
    for (uint32_t i = 0; i < _labels->length(); ++i) {
      Ref<Array> l = _labels->at(i).as<Array>();
      // A label is a name with its first and last frame. The bounds are not checked here but when
      // goTo uses the label.
      _labelList.push_back(Label{text(l.get(), 0), host::toInt32(number(l.get(), 1, 0)),
                                 host::toInt32(number(l.get(), 2, 0))});
    }
  }
}

// --- Frames ------------------------------------------------------------------------------------

void SymMovieClip::setCurrentFrame(int frame) { applyFrame(frame); }

// Draws one frame. The index is checked before the children are cleared, so a failed call leaves
// the display as it was. Objects are shared between frames, so position, alpha, skew and the like
// are written anew for each placement; skipping one would let an earlier frame's value show
// through.
void SymMovieClip::applyFrame(int frame) {
  if (frame < 0 || frame >= totalFrames()) {
    throw host::runtime_errors::indexOutOfRange(frame, totalFrames());
  }
  clearChild();
  _currentFrame = frame;
  const Frame& f = _frameList[static_cast<size_t>(frame)];
  // Children are added in record order, which sets their order in the clip.
  for (const Placement& p : f.placements) {
    DisplayObject* o = p.object;
    o->setSkewRaw(p.skewX, p.skewY);
    o->setAlpha(p.alpha);
    if (o->name() != p.name) o->setName(p.name);
    if (p.kind == Kind::Particle) {
      if (auto* particles = dynamic_cast<SymParticleSyetem*>(o)) particles->setPostion(p.x, p.y);
    } else {
      o->setPositionRaw(p.x, p.y);
    }
    // Scale applies to particles and other objects only; nine-slice images, tiled images and text
    // fields are given their size instead.
    switch (p.kind) {
      case Kind::S9:
        o->setWidth(p.width);
        o->setHeight(p.height);
        break;
      case Kind::ShapeImg:
        if (auto* tiled = dynamic_cast<::widgets::display::BatchedImage*>(o)) {
          tiled->setSize(p.width, p.height);
        }
        break;
      case Kind::Text:
        if (auto* field = dynamic_cast<::engine::text::TextField*>(o)) {
          field->setWidth(p.width);
          field->setHeight(p.height);
          if (p.hasFontName) field->setFontName(p.fontName);
          field->setColor(p.color);
          field->setFontSize(p.fontSize);
          if (p.hasHAlign) field->setHAlign(p.hAlign);
          field->setItalic(p.italic);
          field->setBold(p.bold);
          if (p.setsText) field->setText(p.text);
        }
        break;
      case Kind::Particle:
      case Kind::Other:
        o->setScaleRaw(p.scaleX, p.scaleY);
        break;
    }
    blendmode::SymBlendMode::setBlendMode(o, p.blendMode);
    if (p.addWithEvents) {
      addChild(Ref<DisplayObject>(o));
    } else {
      addQuickChild(Ref<DisplayObject>(o));
    }
  }
  // Dispatched last, so listeners find the frame complete.
  if (!f.event.empty()) dispatchEventWith(f.event, false);
}

// One tick. With the range 2 … 4, updates draw 3 and 4 after 2; the next one reports completion
// and, when looping, draws 2 in the same tick. A clip that does not loop keeps its last frame on
// display.
void SymMovieClip::update() {
  if (!_isPlay || _frameList.empty()) return;
  Ref<SymMovieClip> self(this);  // listeners may dispose the clip
  int next;
  if (_currentFrame < _endFrame) {
    next = _currentFrame + 1;
  } else {
    // A range of one frame stops even when looping, as there is nothing to step to.
    const bool stopping = !_loop || _startFrame == _endFrame;
    // Stopping comes before the callbacks, so a listener that starts the clip again is not
    // overruled. The owner is tested because stop() needs the update manager.
    if (stopping && _ownerSym) stop(false);
    if (_completeFunction) _completeFunction.call({Value(static_cast<host::Object*>(this))});
    if (_hasCompleteListener) dispatchEventWith(::engine::events::Event::COMPLETE, false);
    // After a stop, whatever frame a listener jumped to stands. A disposed clip must not be drawn
    // again.
    if (stopping || _disposed) return;
    // Read after the listeners: a jump they made is where the wrap lands.
    next = _startFrame;
  }
  _currentFrame = next;
  applyFrame(next);
}

// --- Play, stop and jumps ----------------------------------------------------------------------

SymUpdateManager& SymMovieClip::driver() const {
  // A clip built without an owner, or already disposed, cannot reach an update manager.
  if (!_ownerSym) throw host::runtime_errors::nullReference();
  return *host::notNull(_ownerSym->symUpdateManager());
}

template <class F>
void SymMovieClip::forEachChildClip(F&& f) {
  // Walks the whole pool, so clips that the current frame does not place are reached too. The key
  // must begin with "mc": "mc_a" passes, "btn_mc" does not.
  for (const auto& [key, members] : _displayObjects) {
    if (key.rfind("mc", 0) != 0) continue;
    for (const auto& member : members) {
      if (auto* clip = dynamic_cast<SymMovieClip*>(member.get())) f(*clip);
    }
  }
}

// At the end of the range the counter goes back to the start without drawing. With the range 2 …
// 5, a clip resting on 5 goes to 2, and the next update draws 3. With auto update off, the clip is
// marked as playing but its owner has to call update.
void SymMovieClip::play(bool rePlayChildMovie) {
  if (_frameList.empty()) return;  // a clip without frames never plays
  _isPlay = true;
  if (_currentFrame >= _endFrame) _currentFrame = _startFrame;
  if (_autoUpdate) driver().addSymAnimation(Ref<ISymAnimation>(this));
  if (rePlayChildMovie) {
    forEachChildClip([](SymMovieClip& clip) {
      // Frame 0 does not exist in an empty clip, and setting it would throw.
      if (clip.totalFrames() == 0) return;
      clip.setCurrentFrame(0);
      clip.play(true);
    });
  }
}

// Keeps the current frame on display. With `stopChild`, the call goes down through nested clips at
// all depths.
void SymMovieClip::stop(bool stopChild) {
  _isPlay = false;
  driver().removeSymAnimation(this);
  if (stopChild) forEachChildClip([](SymMovieClip& clip) { clip.stop(true); });
}

// A string is looked up as a label, never read as a number, and narrows the range to the label's
// frames: one spanning 4 … 9 shows 4 and plays to 9. A whole number n sets the range from n to the
// last frame. Any other value, 2.5 included, leaves the range alone and applies the current frame
// again.
void SymMovieClip::goTo(const Value& frame) {
  const int last = totalFrames() - 1;
  if (frame.isString()) {
    const std::string name = frame.toString();
    const Label* label = nullptr;
    // With duplicate names the first label wins.
    for (const Label& l : _labelList) {
      if (l.name == name) {
        label = &l;
        break;
      }
    }
    if (!label) throw host::ArgumentError("SymMovieClip: no label " + quoted(name));
    // Both bounds are checked before any field is written, so a failed jump leaves the range and
    // the position unchanged.
    if (label->first < 0 || label->first > last || label->last < 0 || label->last > last) {
      throw host::runtime_errors::indexOutOfRange(
          label->first < 0 || label->first > last ? label->first : label->last, totalFrames());
    }
    _currentLabel = label->name;
    _startFrame = _currentFrame = label->first;
    _endFrame = label->last;
  } else if (frame.isNumber()) {
    const double d = frame.toNumber();
    if (d == static_cast<double>(host::toInt32(d))) {
      const int f = host::toInt32(d);
      if (f < 0 || f > last) throw host::runtime_errors::indexOutOfRange(f, totalFrames());
      _startFrame = _currentFrame = f;
      _endFrame = last;
    }
  }
  applyFrame(_currentFrame);
}

// The jump comes first: it draws the target frame, and the clip then rests there.
void SymMovieClip::gotoAndStop(const Value& frame, bool stopChild) {
  goTo(frame);
  stop(stopChild);
}

// The target frame is drawn at once, so the first update afterwards moves on to the one behind it.
void SymMovieClip::gotoAndPlay(const Value& frame, bool rePlayChildMovie) {
  goTo(frame);
  play(rePlayChildMovie);
}

// --- Properties --------------------------------------------------------------------------------

const std::vector<std::string>& SymMovieClip::labels() const {
  // The name list is built on first use and kept, as the labels are compiled once in the
  // constructor.
  if (!_labelStringsBuilt) {
    _labelStringsBuilt = true;
    for (const Label& l : _labelList) _labelStrings.push_back(l.name);
  }
  return _labelStrings;
}

bool SymMovieClip::hasLabel(std::string_view label) const {
  for (const std::string& l : labels()) {
    if (l == label) return true;
  }
  return false;
}

// Decides whether the update manager drives the clip; _isPlay is not changed. A stopped clip that
// is added here ignores its ticks until it plays.
void SymMovieClip::setAutoUpdate(bool value) {
  _autoUpdate = value;
  if (value) {
    driver().addSymAnimation(Ref<ISymAnimation>(this));
  } else {
    driver().removeSymAnimation(this);
  }
}

// Clamped to 0 … _endFrame, so the order of the two setters matters. To move the range 0 … 4 to 6
// … 9, set the end first; starting with 6 would give 4.
void SymMovieClip::setStartFrame(int value) {
  _startFrame = std::min(std::max(value, 0), _endFrame);
}

// Clamped between the start and the last frame: with ten frames and a start of 3, the value 20
// gives 9 and 1 gives 3.
void SymMovieClip::setEndFrame(int value) {
  _endFrame = std::max(std::min(value, totalFrames() - 1), _startFrame);
}

// Goes over the whole pool, so objects that later frames bring in are coloured as well.
void SymMovieClip::setColor(uint32_t value) {
  _color = value;
  for (const auto& [key, members] : _displayObjects) {
    for (const auto& member : members) setDisplayColor(member.get(), value);
  }
}

// This and the two removers keep _hasCompleteListener current, sparing update a listener lookup at
// each end of the range.
void SymMovieClip::addEventListener(std::string_view type, const host::Function& listener) {
  SymSprite::addEventListener(type, listener);
  _hasCompleteListener = hasEventListener(::engine::events::Event::COMPLETE);
}

// Asked anew instead of cleared, since another COMPLETE listener may remain.
void SymMovieClip::removeEventListener(std::string_view type, const host::Function& listener) {
  SymSprite::removeEventListener(type, listener);
  _hasCompleteListener = hasEventListener(::engine::events::Event::COMPLETE);
}

void SymMovieClip::removeEventListeners(std::string_view type) {
  SymSprite::removeEventListeners(type);
  _hasCompleteListener = hasEventListener(::engine::events::Event::COMPLETE);
}

// The flag is set first, so a nested or repeated call returns at once. The local reference keeps
// the clip alive if the update manager lets go of the last other one.
void SymMovieClip::dispose() {
  if (_disposed) return;
  _disposed = true;
  Ref<SymMovieClip> self(this);
  // A package disposed first has no driver left to leave.
  if (_ownerSym) {
    SymUpdateManager* manager = _ownerSym->symUpdateManager();
    if (manager && !manager->disposed()) manager->removeSymAnimation(this);
  }
  // From here on driver() throws, so a disposed clip cannot be played or stopped.
  _ownerSym = nullptr;
  _isPlay = false;
  // Disposes the whole pool, since the base class knows just the children of the current frame.
  for (const auto& [key, members] : _displayObjects) {
    for (const auto& member : members) {
      if (member) member->removeFromParent(true);
    }
  }
  SymSprite::dispose();
}

}  // namespace tovan::engine::sym::display
