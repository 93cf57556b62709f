/*
 * Counts and logs ticks from an endless routine begun in OnStart, while OnFrame turns the object
 * separately. Both read the described fields live, so a changed interval counts from the next
 * wait.
 */
#include "engine/core/demo_ticker.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace wh {

void DemoTicker::Describe(TypeBuilder<DemoTicker>& t) {
  t.Field("interval", &DemoTicker::interval)
      .Field("message", &DemoTicker::message)
      .Field("spin_degrees_per_second", &DemoTicker::spin_degrees_per_second)
      .Runtime("ticks", &DemoTicker::ticks_)
      .BindAndReceive("Reset", &DemoTicker::Reset);
}

void DemoTicker::OnStart() { StartRoutine("cr_Tick", cr_Tick()); }

void DemoTicker::OnFrame() {
  if (spin_degrees_per_second != 0) {
    // Scaled by game time: 90 degrees per second over a 0.02 s frame turns 1.8 degrees.
    GetTransform().Rotate({0, 1, 0}, spin_degrees_per_second * GetEngine().GetTime().delta_time);
  }
}

void DemoTicker::Reset() {
  // The routine's current wait goes on; its next line shows 1.
  ticks_ = 0;
  Log::Info("{} reset", Name());
}

Routine DemoTicker::cr_Tick() {
  while (true) {
    co_await WaitSeconds{interval};
    ++ticks_;
    Log::Info("{} {} {}", Name(), message, ticks_);
  }
}

void RegisterCoreTypes() { Registry::Register<DemoTicker>("DemoTicker"); }

}  // namespace wh
