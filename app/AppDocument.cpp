/*
 * Hands the engine the demo scene's class description rather than an instance, so the engine
 * constructs the scene itself, on a stage of the scene's own design size.
 */
#include "AppDocument.h"

#include "DemoScene.h"
#include "host/core/ClassInfo.h"

const host::ClassInfo& AppDocument::staticClassInfo() {
  static const host::ClassInfo info("AppDocument", &EngStarup::staticClassInfo());
  return info;
}

const host::ClassInfo& AppDocument::classInfo() const { return staticClassInfo(); }

void AppDocument::start() {
  initEngineWithWH(&DemoScene::staticClassInfo(), static_cast<int32_t>(DemoScene::kWidth),
                   static_cast<int32_t>(DemoScene::kHeight), 1000000, true, false, true, "auto");
}
