// Volume and panning of a sound channel or of the whole output. A plain value
// object: channels and the mixer keep copies, so changing a transform after
// handing it over changes nothing until it is handed over again.
#pragma once

#include "host/core/Object.h"

namespace host::media {

class SoundTransform : public Object {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // Volume 0 (silent) to 1 (full); pan -1 (left) to 1 (right). Values outside
  // are kept as given and clamped only where they reach the output.
  explicit SoundTransform(double vol = 1, double panning = 0) : mVolume(vol), mPan(panning) {}

  double volume() const { return mVolume; }
  void setVolume(double value) { mVolume = value; }
  double pan() const { return mPan; }
  void setPan(double value) { mPan = value; }

 private:
  double mVolume;
  double mPan;
};

}  // namespace host::media
