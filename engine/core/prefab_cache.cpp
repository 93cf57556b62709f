/*
 * Serves parsed files from a list kept in order of use, with bytes_ equal to the sum of the
 * entries' sizes.
 */
#include "engine/core/prefab_cache.h"

#include "engine/core/scene_loader.h"

namespace wh {

std::shared_ptr<const Json> PrefabCache::Get(const std::string& path) {
  std::error_code error;
  auto modified = std::filesystem::last_write_time(path, error);
  uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->path != path) continue;
    if (!error && it->modified == modified && it->size == size) {
      // Relinks the entry at the front without copying it.
      entries_.splice(entries_.begin(), entries_, it);
      return it->doc;
    }
    bytes_ -= it->size;
    entries_.erase(it);
    break;
  }
  ++reads_;
  auto doc = std::make_shared<const Json>(SceneLoader::ReadJsonFile(path));
  if (error || size > kMaxBytes) return doc;
  entries_.push_front({path, modified, size, doc});
  bytes_ += size;
  // The new entry alone fits both limits, so the loop stops before dropping it.
  while (entries_.size() > kMaxFiles || bytes_ > kMaxBytes) {
    bytes_ -= entries_.back().size;
    entries_.pop_back();
  }
  return doc;
}

}  // namespace wh
