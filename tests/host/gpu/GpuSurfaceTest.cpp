/*
 * Checks how a GpuSurface obtains, loses and replaces its GpuContext. A request returns at once,
 * and its result comes with the next RunLoop frame as a create event or an error event, which the
 * fixture counts or stores. Tests therefore request, run a frame, and then look. The device behind
 * the context is chosen through the global GPU driver: the default one, a recording one that can
 * fail or lose the device on demand, or one bound to a window.
 */
#include "host/display/GpuSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "GasmBytes.h"
#include "host/display/BitmapData.h"
#include "host/errors/IllegalOperationError.h"
#include "host/events/ErrorEvent.h"
#include "host/gpu/CtfImage.h"
#include "host/gpu/EglHeadless.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/GpuProgram.h"
#include "host/gpu/RecordingDevice.h"
#include "host/gpu/SdlGlWindow.h"
#include "host/gpu/textures/Texture.h"
#include "host/runtime/RunLoop.h"
#include "host/utils/ByteArray.h"

namespace host::display {
namespace {

using runtime::RunLoop;

// Gives a test a fresh run loop on a virtual clock, where frames happen only when the test runs
// them, and a surface with both listeners attached.
class GpuSurfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    // Reset comes before the virtual clock is chosen and before the surface exists, so that no
    // work left from another test runs in this one.
    RunLoop::resetForTests();
    RunLoop::setVirtualClock(true);
    surface = make<GpuSurface>();
    surface->addEventListener(GpuSurface::GPU_CONTEXT_CREATE,
                              Function([this](events::Event*) { ++created; }));
    surface->addEventListener(events::ErrorEvent::ERROR, Function([this](events::ErrorEvent* e) {
                                errors.push_back(std::to_string(e->errorID()) + " " + e->text());
                              }));
  }
  void TearDown() override {
    // The driver is global; one installed by a test would otherwise serve the tests after it.
    gpu::setGpuDriver(nullptr);
    RunLoop::resetForTests();
  }
  // Contexts from recording devices over the null device.
  std::shared_ptr<gpu::GpuRecorder> record() {
    // Call it before requesting a context, so that the context is made by this driver. The
    // returned recorder is the handle for failing a profile or simulating a loss.
    auto recorder = std::make_shared<gpu::GpuRecorder>();
    gpu::setGpuDriver(std::make_shared<gpu::RecordingDriver>(recorder));
    return recorder;
  }

  Ref<GpuSurface> surface;
  int created = 0;
  // One entry per error event: the error number, a space, then the text.
  std::vector<std::string> errors;
};

TEST_F(GpuSurfaceTest, AContextArrivesInTheNextFrameOnTheRealDevice) {
  surface->requestGpuContext("auto", "standard");
  // Nothing may arrive during the request itself, so a caller can still add its listeners
  // afterwards.
  EXPECT_EQ(surface->gpuContext(), nullptr);
  EXPECT_EQ(created, 0);
  RunLoop::runFrame();
  ASSERT_EQ(created, 1);
  const Ref<gpu::GpuContext>& context = surface->gpuContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->profile(), "standard");
  // The tests run on Mesa's rasterizer on the CPU.
  EXPECT_NE(context->driverInfo().find("Software"), std::string::npos) << context->driverInfo();
}

TEST_F(GpuSurfaceTest, UnknownNamesThrowAndUnavailableProfilesReport3702) {
  // Names that are not known throw straight from the request. A known profile that the device
  // can't give is reported later, as an event.
  EXPECT_THROW(surface->requestGpuContext("auto", "standardExtended"), ArgumentError);
  EXPECT_THROW(surface->requestGpuContext("direct", "baseline"), ArgumentError);

  auto recorder = record();
  recorder->failProfile("standard");
  surface->requestGpuContext("auto", "standard");
  RunLoop::runFrame();
  ASSERT_EQ(errors.size(), 1u);
  // Only the number and the space after it are compared, which leaves the wording free.
  EXPECT_EQ(errors[0].substr(0, 5), "3702 ");
  EXPECT_EQ(surface->gpuContext(), nullptr);

  // The engine then asks for the next profile; the failed context is not reused.
  surface->requestGpuContext("auto", "standardConstrained");
  RunLoop::runFrame();
  // Still the first create event: the failed request produced an error event only.
  EXPECT_EQ(created, 1);
  EXPECT_EQ(surface->gpuContext()->profile(), "standardConstrained");
}

TEST_F(GpuSurfaceTest, ALostContextIsReplacedAndItsObjectsFailCleanly) {
  auto recorder = record();
  surface->requestGpuContext("auto", "baseline");
  RunLoop::runFrame();
  // Holds its own reference, since the surface lets go of the lost context once it has a new one.
  Ref<gpu::GpuContext> first = surface->gpuContext();
  Ref<gpu::textures::Texture> texture = first->createTexture(4, 4, "bgra", false);
  Ref<gpu::GpuProgram> program = first->createProgram();

  ASSERT_TRUE(recorder->simulateLoss());
  // Until the next frame runs, the surface still hands out the lost context.
  EXPECT_EQ(surface->gpuContext()->driverInfo(), "Disposed");
  RunLoop::runFrame();
  ASSERT_EQ(created, 2);
  Ref<gpu::GpuContext> second = surface->gpuContext();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->profile(), "baseline");
  EXPECT_NE(second->driverInfo(), "Disposed");
  EXPECT_EQ(first->driverInfo(), "Disposed");

  auto bitmap = make<BitmapData>(4, 4);
  EXPECT_THROW(texture->uploadFromBitmapData(bitmap), errors::IllegalOperationError);
  EXPECT_THROW(program->upload(gasmbytes::passThroughVertex(), gasmbytes::constantColourFragment()),
               errors::IllegalOperationError);
  // The new context works, but refuses a texture that belongs to the lost one. The last upload
  // below uses the same bitmap and succeeds, so the bitmap was not the reason.
  EXPECT_THROW(second->setTextureAt(0, texture), errors::IllegalOperationError);
  EXPECT_NO_THROW(texture->dispose());
  EXPECT_NO_THROW(second->createTexture(4, 4, "bgra", false)->uploadFromBitmapData(bitmap));

  // Disposing with re-creation is a loss too; without, nothing follows.
  second->dispose(true);
  RunLoop::runFrame();
  EXPECT_EQ(created, 3);
  surface->gpuContext()->dispose(false);
  // A replacement would come in the next frame, so two frames are enough to show that none does.
  RunLoop::runFrames(2);
  EXPECT_EQ(created, 3);
}

TEST_F(GpuSurfaceTest, AsynchronousCtfUploadsAnnounceThemselvesInTheNextFrame) {
  record();
  surface->requestGpuContext("auto", "baseline");
  RunLoop::runFrame();
  Ref<gpu::textures::Texture> texture =
      surface->gpuContext()->createTexture(1, 1, "compressedAlpha", false);
  int ready = 0;
  texture->addEventListener(gpu::textures::TextureBase::TEXTURE_READY, Function([&] { ++ready; }));

  utils::ByteArray bytes(gpu::writeCtf({"compressedAlpha", 1, 1, {{1, 2, 3, 4}}}));
  // The last argument asks for an asynchronous upload: the ready event is held back until the next
  // frame, even for this single pixel.
  texture->uploadCompressedTextureFromByteArray(bytes, 0, true);
  EXPECT_EQ(ready, 0);
  RunLoop::runFrame();
  EXPECT_EQ(ready, 1);

  utils::ByteArray notCtf(std::vector<uint8_t>{'C', 'T', 'X'});
  // Bad data is refused by the call itself, also in asynchronous mode, and no ready event follows
  // it.
  EXPECT_THROW(texture->uploadCompressedTextureFromByteArray(notCtf, 0, true), ArgumentError);
  RunLoop::runFrame();
  EXPECT_EQ(ready, 1);
}

TEST_F(GpuSurfaceTest, AWindowDrawsThroughTheSameDevice) {
  // The final 0 keeps a video driver that is already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // SDL terminates its EGL display when the window closes, which unloads Mesa's
  // driver unless another display holds it; the leak checker could then no longer
  // tell the driver's own allocations by their module.
  gpu::EglHeadless::shared();
  auto window = gpu::SdlGlWindow::open("gpu test", 64, 32);
  // The driver must be in place before the request, so that the context draws into this window.
  gpu::setGpuDriver(std::make_shared<gpu::GlDriver>(window));
  surface->requestGpuContext("auto", "standard");
  RunLoop::runFrame();
  const Ref<gpu::GpuContext>& context = surface->gpuContext();
  ASSERT_NE(context, nullptr);
  context->configureBackBuffer(16, 8, 0, false);
  context->clear(1, 0, 0, 1);
  context->present();
  // The frame stays readable after it was shown.
  auto frame = make<BitmapData>(16, 8);
  context->drawToBitmapData(frame);
  // The last pixel of the 16x8 back buffer, whose size is independent of the 64x32 window.
  EXPECT_EQ(frame->getPixel32(15, 7), 0xFFFF0000u);
}

}  // namespace
}  // namespace host::display
