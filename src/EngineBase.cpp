#include "EngineBase.h"

#include "com/quillmoth/manager/ContainerMgr.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "host/core/ClassInfo.h"
#include "host/core/Trace.h"
#include "tovan/engine/EngConstant.h"

EngineBase::EngineBase() {
  com::quillmoth::manager::ContainerMgr::get()->setGpuSurfaceContainer();
  host::traceLine("scale:" + std::to_string(tovan::engine::EngConstant::scale));
  com::quillmoth::manager::SceneMgr::get()->changeScene(
      com::quillmoth::manager::SceneMgr::SC_SPLASH, true);
}

const host::ClassInfo& EngineBase::staticClassInfo() {
  static const host::ClassInfo info("EngineBase", &EngMainClass::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<EngineBase>);
  return info;
}
const host::ClassInfo& EngineBase::classInfo() const { return staticClassInfo(); }
