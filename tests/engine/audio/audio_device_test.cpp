#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace wh {
namespace {

TEST(AudioDevice, NullOutputHasAContextButIsNotAudible) {
  std::shared_ptr<AudioDevice> device = AudioDevice::Open(AudioOutput::Null);
  EXPECT_TRUE(device->HasContext());
  EXPECT_FALSE(device->IsAudible());
  EXPECT_EQ(device->Name(), "null output");
  EXPECT_EQ(device->Now(), 0.0);
}

// On a machine without a sound card this is the fallback to the null output; with one, the card.
TEST(AudioDevice, DefaultOutputAlwaysEndsWithAContext) {
  test::LogCapture log;
  std::shared_ptr<AudioDevice> device = AudioDevice::Open(AudioOutput::Default);
  EXPECT_TRUE(device->HasContext());
  EXPECT_EQ(device->IsAudible(), device->Name() != "null output");
  EXPECT_TRUE(log.Lines().Contains("Audio: playing on " + device->Name()));
}

TEST(AudioDevice, OnlyOneDeviceAtATimeHasAContext) {
  test::LogCapture log;
  std::shared_ptr<AudioDevice> first = AudioDevice::Open(AudioOutput::Null);
  std::shared_ptr<AudioDevice> second = AudioDevice::Open(AudioOutput::Null);
  EXPECT_TRUE(first->HasContext());
  EXPECT_FALSE(second->HasContext());
  EXPECT_TRUE(log.Lines().Contains("a device is already open"));
  second.reset();
  first.reset();
  EXPECT_TRUE(AudioDevice::Open(AudioOutput::Null)->HasContext());  // closing the first frees the context
}

}  // namespace
}  // namespace wh
