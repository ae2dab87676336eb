/*
 * Forwards device calls to an inner device while a shared GpuRecorder counts them and, if it keeps
 * calls, logs a text line for each. Most operations are noted before they are forwarded, so a call
 * that throws is still on record; the create calls are noted afterwards because their line
 * contains the new id. Devices attach to the recorder when built and detach when destroyed, which
 * lets the recorder simulate a loss on a live one. Plain queries and setErrorChecking are
 * forwarded without a note.
 */
#include "host/gpu/RecordingDevice.h"

#include <algorithm>
#include <cstdio>

namespace host::gpu {
namespace {

const char* name(BlendFactor f) {
  // The order must match BlendFactor, since the enum value is the index.
  static const char* const kNames[] = {"zero",
                                       "one",
                                       "sourceAlpha",
                                       "oneMinusSourceAlpha",
                                       "sourceColor",
                                       "oneMinusSourceColor",
                                       "destinationAlpha",
                                       "oneMinusDestinationAlpha",
                                       "destinationColor",
                                       "oneMinusDestinationColor"};
  return kNames[int(f)];
}

// Counts the call and, when the recorder keeps its log, adds the line "<operation> <arguments>"
// (the arguments formatted only then).
void note(GpuRecorder& recorder, const char* operation, const char* fmt, auto... args) {
  // Counting alone skips the formatting, which keeps recording cheap when nobody reads the log.
  if (!recorder.keepsCalls()) {
    recorder.countCall(operation);
    return;
  }
  char buf[160];
  // snprintf cuts arguments that do not fit in the buffer, so a long line is shortened rather than
  // written past its end.
  std::snprintf(buf, sizeof buf, fmt, args...);
  std::string line(operation);
  if (*buf) line.append(" ").append(buf);
  recorder.record(std::move(line));
}

void note(GpuRecorder& recorder, const char* operation) {
  if (recorder.keepsCalls())
    recorder.record(operation);
  else
    recorder.countCall(operation);
}

}  // namespace

int GpuRecorder::count(const std::string& operation) const {
  // Looking up with find lets an operation that never ran report 0 without adding an entry.
  auto it = counts_.find(operation);
  return it == counts_.end() ? 0 : it->second;
}

// Forgets counts and lines only; the attached devices and created_ stay as they are.
void GpuRecorder::clearCalls() {
  counts_.clear();
  calls_.clear();
}

bool GpuRecorder::simulateLoss() {
  // The device attached last is the one that gets lost. With none attached the result is false and
  // nothing happens.
  if (live_.empty()) return false;
  live_.back()->loseDevice();
  return true;
}

void GpuRecorder::record(std::string text) {
  // The operation is the text up to the first space: "drawTriangles 3 0 12" counts as
  // "drawTriangles". Without a space, find gives npos and substr takes the whole text. Counting
  // must come before the move, which empties text.
  countCall(std::string_view(text).substr(0, text.find(' ')));
  calls_.push_back(std::move(text));
}

void GpuRecorder::countCall(std::string_view operation) {
  // The lookup works on the view, so a std::string is built only for the first call of an
  // operation.
  const auto it = counts_.find(operation);
  if (it != counts_.end())
    ++it->second;
  else
    counts_.emplace(operation, 1);
}

void GpuRecorder::attach(RecordingDevice* device) {
  live_.push_back(device);
  // Counts devices ever attached; detach does not lower it.
  ++created_;
}

void GpuRecorder::detach(RecordingDevice* device) { std::erase(live_, device); }

RecordingDevice::RecordingDevice(std::unique_ptr<GpuDevice> inner,
                                 std::shared_ptr<GpuRecorder> recorder)
    : inner_(std::move(inner)), recorder_(std::move(recorder)) {
  recorder_->attach(this);
  // A loss in the inner device is passed on to the handler set on this wrapper. notifyLost clears
  // that handler before calling it, so a second report does nothing.
  inner_->setLossHandler([this] { notifyLost(); });
}

// Detaching before the members are destroyed keeps simulateLoss from reaching a device that is
// going away. The recorder is still alive here because this device shares its ownership.
RecordingDevice::~RecordingDevice() { recorder_->detach(this); }

std::string RecordingDevice::driverInfo() {
  std::string info = inner_->driverInfo();
  // The recorder can make any device pass as a software one, here in the text and in isSoftware.
  // "Null device" becomes "Null device Software"; a text that already contains the word is left
  // alone.
  if (recorder_->software() && info.find("Software") == std::string::npos) info += " Software";
  return info;
}

bool RecordingDevice::isSoftware() { return recorder_->software() || inner_->isSoftware(); }
int RecordingDevice::maxTextureSize() { return inner_->maxTextureSize(); }
void RecordingDevice::setErrorChecking(bool on) { inner_->setErrorChecking(on); }

void RecordingDevice::configureBackBuffer(int width, int height, int antiAlias,
                                          bool depthAndStencil) {
  note(*recorder_, "configureBackBuffer", "%d %d %d %d", width, height, antiAlias, depthAndStencil);
  inner_->configureBackBuffer(width, height, antiAlias, depthAndStencil);
}

void RecordingDevice::clear(const float rgba[4], float depth, uint32_t stencil, uint32_t mask) {
  // Clearing colour, depth and stencil to opaque black, depth 1 and stencil 0 logs "clear 0 0 0 1
  // 1 0 7", where 7 is the three mask bits 1 + 2 + 4.
  note(*recorder_, "clear", "%g %g %g %g %g %u %u", rgba[0], rgba[1], rgba[2], rgba[3], depth,
       stencil, mask);
  inner_->clear(rgba, depth, stencil, mask);
}

void RecordingDevice::finish() {
  note(*recorder_, "finish");
  // The base class's finish() does nothing, so without this call a measurement would not wait for
  // the inner device.
  inner_->finish();
}

void RecordingDevice::present() {
  note(*recorder_, "present");
  inner_->present();
}

void RecordingDevice::readBackBuffer(int& width, int& height, std::vector<uint8_t>& rgba) {
  note(*recorder_, "readBackBuffer");
  inner_->readBackBuffer(width, height, rgba);
}

void RecordingDevice::setBlendFactors(BlendFactor source, BlendFactor destination) {
  note(*recorder_, "setBlendFactors", "%s %s", name(source), name(destination));
  inner_->setBlendFactors(source, destination);
}

void RecordingDevice::setDepthTest(bool depthMask, CompareMode mode) {
  // The mode is logged as its enum number: depth writes on with LessEqual gives "setDepthTest 1
  // 5".
  note(*recorder_, "setDepthTest", "%d %d", depthMask, int(mode));
  inner_->setDepthTest(depthMask, mode);
}

void RecordingDevice::setCulling(TriangleFace face) {
  note(*recorder_, "setCulling", "%d", int(face));
  inner_->setCulling(face);
}

void RecordingDevice::setScissorRectangle(const PixelRect* r) {
  // A null rectangle turns clipping off, so it gets the argument "null" instead of being
  // dereferenced.
  if (r)
    note(*recorder_, "setScissorRectangle", "%d %d %d %d", r->x, r->y, r->width, r->height);
  else
    note(*recorder_, "setScissorRectangle", "%s", "null");
  inner_->setScissorRectangle(r);
}

void RecordingDevice::setRenderToTexture(DeviceId texture, bool depthAndStencil) {
  note(*recorder_, "setRenderToTexture", "%u %d", texture, depthAndStencil);
  inner_->setRenderToTexture(texture, depthAndStencil);
}

void RecordingDevice::setRenderToBackBuffer() {
  note(*recorder_, "setRenderToBackBuffer");
  inner_->setRenderToBackBuffer();
}

DeviceId RecordingDevice::createProgram() {
  // The id comes from the inner device and is returned unchanged, so later calls can be forwarded
  // without mapping ids.
  const DeviceId id = inner_->createProgram();
  note(*recorder_, "createProgram", "%u", id);
  return id;
}

void RecordingDevice::uploadProgram(DeviceId program, const GlslProgram& glsl) {
  note(*recorder_, "uploadProgram", "%u", program);
  inner_->uploadProgram(program, glsl);
}

void RecordingDevice::setProgram(DeviceId program) {
  note(*recorder_, "setProgram", "%u", program);
  inner_->setProgram(program);
}

void RecordingDevice::setProgramConstants(ProgramType type, int firstRegister,
                                          std::span<const float> values) {
  // Logs the number of registers, not floats: 8 values appear as 2.
  note(*recorder_, "setProgramConstants", "%s %d %zu",
       type == ProgramType::Vertex ? "vertex" : "fragment", firstRegister, values.size() / 4);
  inner_->setProgramConstants(type, firstRegister, values);
}

DeviceId RecordingDevice::createVertexBuffer(int numVertices, int data32PerVertex, bool dynamic) {
  const DeviceId id = inner_->createVertexBuffer(numVertices, data32PerVertex, dynamic);
  // The dynamic flag is forwarded but left out of the line, as it is for index buffers.
  note(*recorder_, "createVertexBuffer", "%u %d %d", id, numVertices, data32PerVertex);
  return id;
}

void RecordingDevice::uploadVertexBuffer(DeviceId buffer, int firstFloat,
                                         std::span<const float> data) {
  // The last number is the count of floats, not of vertices; for index uploads it is the count of
  // indices.
  note(*recorder_, "uploadVertexBuffer", "%u %d %zu", buffer, firstFloat, data.size());
  inner_->uploadVertexBuffer(buffer, firstFloat, data);
}

DeviceId RecordingDevice::createIndexBuffer(int numIndices, bool dynamic) {
  const DeviceId id = inner_->createIndexBuffer(numIndices, dynamic);
  note(*recorder_, "createIndexBuffer", "%u %d", id, numIndices);
  return id;
}

void RecordingDevice::uploadIndexBuffer(DeviceId buffer, int firstIndex,
                                        std::span<const uint16_t> data) {
  note(*recorder_, "uploadIndexBuffer", "%u %d %zu", buffer, firstIndex, data.size());
  inner_->uploadIndexBuffer(buffer, firstIndex, data);
}

void RecordingDevice::setVertexBufferAt(int index, DeviceId buffer, int bufferOffset,
                                        VertexFormat format) {
  // The format is logged as its enum number, so Float3 appears as 3.
  note(*recorder_, "setVertexBufferAt", "%d %u %d %d", index, buffer, bufferOffset, int(format));
  inner_->setVertexBufferAt(index, buffer, bufferOffset, format);
}

DeviceId RecordingDevice::createTexture(int width, int height, int levels, bool renderTarget) {
  const DeviceId id = inner_->createTexture(width, height, levels, renderTarget);
  note(*recorder_, "createTexture", "%u %d %d %d %d", id, width, height, levels, renderTarget);
  return id;
}

void RecordingDevice::uploadTexture(DeviceId texture, int level, int width, int height,
                                    std::span<const uint8_t> rgba) {
  // Only the id, level and size are logged, not the pixels.
  note(*recorder_, "uploadTexture", "%u %d %d %d", texture, level, width, height);
  inner_->uploadTexture(texture, level, width, height, rgba);
}

void RecordingDevice::setTextureAt(int sampler, DeviceId texture) {
  note(*recorder_, "setTextureAt", "%d %u", sampler, texture);
  inner_->setTextureAt(sampler, texture);
}

void RecordingDevice::drawTriangles(DeviceId indexBuffer, int firstIndex, int numTriangles) {
  note(*recorder_, "drawTriangles", "%u %d %d", indexBuffer, firstIndex, numTriangles);
  inner_->drawTriangles(indexBuffer, firstIndex, numTriangles);
}

void RecordingDevice::disposeResource(DeviceId id) {
  note(*recorder_, "disposeResource", "%u", id);
  inner_->disposeResource(id);
}

}  // namespace host::gpu
