#include "host/gpu/RecordingDevice.h"

#include <algorithm>
#include <cstdio>

namespace host::gpu {
namespace {

const char* name(BlendFactor f) {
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

std::string line(const char* operation, const char* fmt, auto... args) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return *buf ? std::string(operation) + " " + buf : std::string(operation);
}

}  // namespace

int GpuRecorder::count(const std::string& operation) const {
  auto it = counts_.find(operation);
  return it == counts_.end() ? 0 : it->second;
}

void GpuRecorder::clearCalls() {
  counts_.clear();
  calls_.clear();
}

bool GpuRecorder::simulateLoss() {
  if (live_.empty()) return false;
  live_.back()->loseDevice();
  return true;
}

void GpuRecorder::record(std::string text) {
  ++counts_[text.substr(0, text.find(' '))];
  calls_.push_back(std::move(text));
}

void GpuRecorder::attach(RecordingDevice* device) {
  live_.push_back(device);
  ++created_;
}

void GpuRecorder::detach(RecordingDevice* device) { std::erase(live_, device); }

RecordingDevice::RecordingDevice(std::unique_ptr<GpuDevice> inner,
                                 std::shared_ptr<GpuRecorder> recorder)
    : inner_(std::move(inner)), recorder_(std::move(recorder)) {
  recorder_->attach(this);
  inner_->setLossHandler([this] { notifyLost(); });
}

RecordingDevice::~RecordingDevice() { recorder_->detach(this); }

std::string RecordingDevice::driverInfo() {
  std::string info = inner_->driverInfo();
  if (recorder_->software() && info.find("Software") == std::string::npos) info += " Software";
  return info;
}

bool RecordingDevice::isSoftware() { return recorder_->software() || inner_->isSoftware(); }
int RecordingDevice::maxTextureSize() { return inner_->maxTextureSize(); }
void RecordingDevice::setErrorChecking(bool on) { inner_->setErrorChecking(on); }

void RecordingDevice::configureBackBuffer(int width, int height, int antiAlias,
                                          bool depthAndStencil) {
  recorder_->record(
      line("configureBackBuffer", "%d %d %d %d", width, height, antiAlias, depthAndStencil));
  inner_->configureBackBuffer(width, height, antiAlias, depthAndStencil);
}

void RecordingDevice::clear(const float rgba[4], float depth, uint32_t stencil, uint32_t mask) {
  recorder_->record(line("clear", "%g %g %g %g %g %u %u", rgba[0], rgba[1], rgba[2], rgba[3], depth,
                         stencil, mask));
  inner_->clear(rgba, depth, stencil, mask);
}

void RecordingDevice::finish() {
  recorder_->record("finish");
  inner_->finish();
}

void RecordingDevice::present() {
  recorder_->record("present");
  inner_->present();
}

void RecordingDevice::readBackBuffer(int& width, int& height, std::vector<uint8_t>& rgba) {
  recorder_->record("readBackBuffer");
  inner_->readBackBuffer(width, height, rgba);
}

void RecordingDevice::setBlendFactors(BlendFactor source, BlendFactor destination) {
  recorder_->record(line("setBlendFactors", "%s %s", name(source), name(destination)));
  inner_->setBlendFactors(source, destination);
}

void RecordingDevice::setDepthTest(bool depthMask, CompareMode mode) {
  recorder_->record(line("setDepthTest", "%d %d", depthMask, int(mode)));
  inner_->setDepthTest(depthMask, mode);
}

void RecordingDevice::setCulling(TriangleFace face) {
  recorder_->record(line("setCulling", "%d", int(face)));
  inner_->setCulling(face);
}

void RecordingDevice::setScissorRectangle(const PixelRect* r) {
  recorder_->record(r ? line("setScissorRectangle", "%d %d %d %d", r->x, r->y, r->width, r->height)
                      : std::string("setScissorRectangle null"));
  inner_->setScissorRectangle(r);
}

void RecordingDevice::setRenderToTexture(DeviceId texture, bool depthAndStencil) {
  recorder_->record(line("setRenderToTexture", "%u %d", texture, depthAndStencil));
  inner_->setRenderToTexture(texture, depthAndStencil);
}

void RecordingDevice::setRenderToBackBuffer() {
  recorder_->record("setRenderToBackBuffer");
  inner_->setRenderToBackBuffer();
}

DeviceId RecordingDevice::createProgram() {
  const DeviceId id = inner_->createProgram();
  recorder_->record(line("createProgram", "%u", id));
  return id;
}

void RecordingDevice::uploadProgram(DeviceId program, const GlslProgram& glsl) {
  recorder_->record(line("uploadProgram", "%u", program));
  inner_->uploadProgram(program, glsl);
}

void RecordingDevice::setProgram(DeviceId program) {
  recorder_->record(line("setProgram", "%u", program));
  inner_->setProgram(program);
}

void RecordingDevice::setProgramConstants(ProgramType type, int firstRegister,
                                          std::span<const float> values) {
  recorder_->record(line("setProgramConstants", "%s %d %zu",
                         type == ProgramType::Vertex ? "vertex" : "fragment", firstRegister,
                         values.size() / 4));
  inner_->setProgramConstants(type, firstRegister, values);
}

DeviceId RecordingDevice::createVertexBuffer(int numVertices, int data32PerVertex, bool dynamic) {
  const DeviceId id = inner_->createVertexBuffer(numVertices, data32PerVertex, dynamic);
  recorder_->record(line("createVertexBuffer", "%u %d %d", id, numVertices, data32PerVertex));
  return id;
}

void RecordingDevice::uploadVertexBuffer(DeviceId buffer, int firstFloat,
                                         std::span<const float> data) {
  recorder_->record(line("uploadVertexBuffer", "%u %d %zu", buffer, firstFloat, data.size()));
  inner_->uploadVertexBuffer(buffer, firstFloat, data);
}

DeviceId RecordingDevice::createIndexBuffer(int numIndices, bool dynamic) {
  const DeviceId id = inner_->createIndexBuffer(numIndices, dynamic);
  recorder_->record(line("createIndexBuffer", "%u %d", id, numIndices));
  return id;
}

void RecordingDevice::uploadIndexBuffer(DeviceId buffer, int firstIndex,
                                        std::span<const uint16_t> data) {
  recorder_->record(line("uploadIndexBuffer", "%u %d %zu", buffer, firstIndex, data.size()));
  inner_->uploadIndexBuffer(buffer, firstIndex, data);
}

void RecordingDevice::setVertexBufferAt(int index, DeviceId buffer, int bufferOffset,
                                        VertexFormat format) {
  recorder_->record(
      line("setVertexBufferAt", "%d %u %d %d", index, buffer, bufferOffset, int(format)));
  inner_->setVertexBufferAt(index, buffer, bufferOffset, format);
}

DeviceId RecordingDevice::createTexture(int width, int height, int levels, bool renderTarget) {
  const DeviceId id = inner_->createTexture(width, height, levels, renderTarget);
  recorder_->record(
      line("createTexture", "%u %d %d %d %d", id, width, height, levels, renderTarget));
  return id;
}

void RecordingDevice::uploadTexture(DeviceId texture, int level, int width, int height,
                                    std::span<const uint8_t> rgba) {
  recorder_->record(line("uploadTexture", "%u %d %d %d", texture, level, width, height));
  inner_->uploadTexture(texture, level, width, height, rgba);
}

void RecordingDevice::setTextureAt(int sampler, DeviceId texture) {
  recorder_->record(line("setTextureAt", "%d %u", sampler, texture));
  inner_->setTextureAt(sampler, texture);
}

void RecordingDevice::drawTriangles(DeviceId indexBuffer, int firstIndex, int numTriangles) {
  recorder_->record(line("drawTriangles", "%u %d %d", indexBuffer, firstIndex, numTriangles));
  inner_->drawTriangles(indexBuffer, firstIndex, numTriangles);
}

void RecordingDevice::disposeResource(DeviceId id) {
  recorder_->record(line("disposeResource", "%u", id));
  inner_->disposeResource(id);
}

}  // namespace host::gpu
