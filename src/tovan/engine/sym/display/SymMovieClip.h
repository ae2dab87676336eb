// The movie clip built from an "mc" or "bdc" symbol: a symbol sprite whose children are
// rebuilt on every frame from the symbol's frame records, out of a pool of display objects
// built once with the clip. Its package's frame driver steps it; it plays, stops and jumps by
// frame number or label, reports completion one tick after its end frame, and fires the
// frame events of the frames it shows.
//
// Ownership: the pool holds every object the clip can show (by Ref); a frame detaches the
// shown ones without events and adds the next frame's, never disposing any. The clip keeps
// its package alive until it is disposed.
//
// Frame records are checked and turned into placements when the clip is built: a record
// naming a pool entry that does not exist refuses the clip with an Error naming symbol and
// frame; a frame out of range is refused before the clip changes; a clip without frames is
// traced and never plays. Applying a frame allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Array.h"
#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "tovan/engine/sym/display/ISymAnimation.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace tovan::engine::sym {
class Sym;
class SymUpdateManager;
}  // namespace tovan::engine::sym

namespace tovan::engine::sym::display {

class SymMovieClip : public SymSprite, public ISymAnimation {
 public:
  static constexpr double ANGLE_TO_RADIAN = 0.017453292519943295;
  // The most instances of one symbol a clip may ask for.
  static constexpr int MAX_INSTANCES = 4096;

  // Symbol name to the objects built for it, in the clip data's order.
  using Pool =
      std::vector<std::pair<std::string, std::vector<host::Ref<::engine::display::DisplayObject>>>>;

  // Starts playing at once (registered with the package's driver, nothing shown until the
  // first tick). A missing frame list throws the null-reference error; `symbolName` names the
  // clip in the messages of bad records.
  SymMovieClip(const host::Ref<host::Array>& frames, const host::Ref<host::Array>& labels,
               Pool displayObjects, const host::Ref<Sym>& ownerSym,
               const host::Ref<host::PlainObject>& frameEvents = nullptr,
               std::string_view symbolName = {});
  ~SymMovieClip() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // One tick: the next frame, or at the end of the range completion (and a wrap or a stop).
  void update() override;
  ::engine::display::Stage* stage() const override { return DisplayObject::stage(); }

  virtual int currentFrame() const { return _currentFrame; }
  // Shows that frame now (frame event included); RangeError outside 0 … totalFrames − 1.
  virtual void setCurrentFrame(int frame);
  // Registers with the driver; with rePlayChildMovie, every pooled clip under a name
  // beginning with "mc" restarts from its frame 0.
  virtual void play(bool rePlayChildMovie = false);
  // Leaves the driver; with stopChild, every pooled clip under a name beginning "mc" stops.
  virtual void stop(bool stopChild = true);
  // `frame` is a frame number or a label name; an unknown label or a frame out of range
  // throws before anything changes.
  virtual void gotoAndStop(const host::Value& frame, bool stopChild = true);
  virtual void gotoAndPlay(const host::Value& frame, bool rePlayChildMovie = false);

  virtual bool isPlay() const { return _isPlay; }
  virtual bool loop() const { return _loop; }
  virtual void setLoop(bool value) { _loop = value; }
  // Called with the clip each time the range ends.
  virtual const host::Function& completeFunction() const { return _completeFunction; }
  virtual void setCompleteFunction(const host::Function& value) { _completeFunction = value; }
  virtual int totalFrames() const { return static_cast<int>(_frameList.size()); }
  virtual const std::string& currentLabel() const { return _currentLabel; }
  virtual const std::vector<std::string>& labels() const;
  virtual bool hasLabel(std::string_view label) const;
  virtual bool autoUpdate() const { return _autoUpdate; }
  // Registers (true) or unregisters (false) the clip, whether or not it plays.
  virtual void setAutoUpdate(bool value);
  virtual int startFrame() const { return _startFrame; }
  // Clamped to 0 … endFrame; the current frame does not move.
  virtual void setStartFrame(int value);
  virtual int endFrame() const { return _endFrame; }
  // Clamped to startFrame … totalFrames − 1.
  virtual void setEndFrame(int value);

  // Tints every pooled object, shown or not.
  void setColor(uint32_t value) override;

  void addEventListener(std::string_view type, const host::Function& listener) override;
  void removeEventListener(std::string_view type, const host::Function& listener) override;
  void removeEventListeners(std::string_view type = {}) override;

  // Leaves the driver, disposes every pooled object and then the sprite; a second call does
  // nothing.
  void dispose() override;

  const Pool& displayObjects() const { return _displayObjects; }

 private:
  enum class Kind : uint8_t { S9, ShapeImg, Text, Particle, Other };
  // One frame record, checked and converted when the clip is built.
  struct Placement {
    ::engine::display::DisplayObject* object = nullptr;  // held by the pool
    Kind kind = Kind::Other;
    bool addWithEvents = false;  // UI controls need their added events
    double x = 0, y = 0, scaleX = 1, scaleY = 1, skewX = 0, skewY = 0, alpha = 1;
    double width = 0, height = 0;
    std::string name, blendMode;
    // Text fields only.
    std::string fontName, hAlign, text;
    uint32_t color = 0;
    double fontSize = 12;
    bool italic = false, bold = false, hasFontName = false, hasHAlign = false, setsText = false;
  };
  struct Frame {
    std::vector<Placement> placements;
    std::string event;  // empty: none
  };
  struct Label {
    std::string name;
    int first, last;
  };

  void compileFrames(std::string_view symbolName);
  void applyFrame(int frame);
  void goTo(const host::Value& frame);
  SymUpdateManager& driver() const;
  // Each pooled clip under a name beginning with "mc"; other objects there are skipped.
  template <class F>
  void forEachChildClip(F&& f);

  host::Ref<Sym> _ownerSym;
  host::Ref<host::Array> _frames;
  host::Ref<host::Array> _labels;
  host::Ref<host::PlainObject> _frameEvents;
  mutable std::vector<std::string> _labelStrings;
  mutable bool _labelStringsBuilt = false;
  Pool _displayObjects;
  std::vector<Frame> _frameList;
  std::vector<Label> _labelList;
  int _startFrame = 0;
  int _endFrame = -1;
  int _currentFrame = -1;
  std::string _currentLabel;
  bool _isPlay = false;
  bool _loop = true;
  host::Function _completeFunction;
  bool _hasCompleteListener = false;
  bool _autoUpdate = true;
  bool _disposed = false;
};

}  // namespace tovan::engine::sym::display
