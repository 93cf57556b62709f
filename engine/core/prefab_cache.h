// Parsed prefab files, kept so that a scene using a prefab a hundred times reads and parses it once.
// Each use checks the file's size and modification time, so an edited file is read again; the cache
// holds a bounded number of files and bytes, dropping the longest unused first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>

#include "engine/core/fields.h"

namespace wh {

class PrefabCache {
 public:
  static constexpr size_t kMaxFiles = 64;
  static constexpr uintmax_t kMaxBytes = 16u << 20;  // of file text

  // The parsed file at `path`. Throws LoadError as SceneLoader::ReadJsonFile does; a failure is not kept.
  std::shared_ptr<const Json> Get(const std::string& path);
  void Clear() { entries_.clear(), bytes_ = 0; }

  size_t Files() const { return entries_.size(); }
  // Files read and parsed so far (for tests and benchmarks).
  uint64_t Reads() const { return reads_; }

 private:
  struct Entry {
    std::string path;
    std::filesystem::file_time_type modified;
    uintmax_t size;
    std::shared_ptr<const Json> doc;
  };

  std::list<Entry> entries_;  // most recently used first; a few dozen, so a scan is cheap
  uintmax_t bytes_ = 0;
  uint64_t reads_ = 0;
};

}  // namespace wh
