// The game's sound clips by name, loaded from every WAV file of a folder.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace wh {

class ClipLibrary {
 public:
  using ClipMap = std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>;

  // Loads every .wav file under `folder` and its subfolders, in path order so that the result does not depend
  // on the order the file system lists them. A clip is named by its file name without the extension; the
  // first clip of a name wins. A file that cannot be read or decoded is skipped with a log line naming it and
  // why. Other files are ignored. `device` may be null: the clips then have no buffers.
  static ClipLibrary Load(const std::filesystem::path& folder, const std::shared_ptr<AudioDevice>& device);

  // Null when no clip has that name.
  std::shared_ptr<const AudioClip> Find(std::string_view name) const;
  const ClipMap& Clips() const { return clips_; }

 private:
  ClipMap clips_;
};

}  // namespace wh
