/*
 * Finds the WAV files under a folder, decodes them and keeps the clips by name for lookup. Load
 * gathers and sorts all the paths before reading the first file, since sorted order decides which
 * of two equal names wins. A bad file costs only itself, while a failure to list the folder
 * returns an empty library.
 */
#include "engine/audio/clip_library.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace wh {
namespace {

namespace fs = std::filesystem;

// Our clips are short effects of a few hundred kilobytes; anything this big is a mistake in the data.
constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

bool IsWavFile(const fs::directory_entry& entry) {
  std::error_code ignored;
  if (!entry.is_regular_file(ignored)) return false;
  std::string extension = entry.path().extension().string();
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes of a non-ASCII name can give. "HIT.WAV" is accepted like "hit.wav".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".wav";
}

std::optional<PcmSound> ReadWav(const fs::path& path, std::string& error) {
  std::error_code code;
  std::uintmax_t size = fs::file_size(path, code);
  if (code) {
    error = code.message();
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    error = "file of " + std::to_string(size) + " bytes is too large for a clip";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream file(path, std::ios::binary);
  // A file that did not open, or that shrank after its size was taken, fails here too, so one
  // check covers all three cases.
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot be read";
    return std::nullopt;
  }
  return DecodeWav(bytes, error);
}

}  // namespace

ClipLibrary ClipLibrary::Load(const fs::path& folder, const std::shared_ptr<AudioDevice>& device) {
  ClipLibrary library;
  std::error_code code;
  std::vector<fs::path> paths;
  // The error_code overloads report a missing folder through `code` instead of throwing; the first
  // error also ends the walk.
  for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    if (IsWavFile(*it)) paths.push_back(it->path());
  }
  if (code) {
    Log::Error("Sound: cannot list the folder {}: {}", folder.string(), code.message());
    return library;
  }
  std::sort(paths.begin(), paths.end());

  std::map<std::string, fs::path, std::less<>> loaded_from;
  for (const fs::path& path : paths) {
    std::string name = path.stem().string();
    if (auto first = loaded_from.find(name); first != loaded_from.end()) {
      Log::Info("Sound: skipped {}: the clip \"{}\" was already loaded from {}", path.string(), name,
                first->second.string());
      continue;
    }
    std::string error;
    std::optional<PcmSound> sound = ReadWav(path, error);
    if (!sound) {
      Log::Error("Sound: skipped {}: {}", path.string(), error);
      continue;
    }
    // Only a clip that decoded claims its name: if a/hit.wav is broken, b/hit.wav still becomes
    // "hit".
    loaded_from.emplace(name, path);
    library.clips_.emplace(name, std::make_shared<const AudioClip>(name, *sound, device));
  }
  Log::Info("Sound: {} clips loaded from {}", library.clips_.size(), folder.string());
  return library;
}

std::shared_ptr<const AudioClip> ClipLibrary::Find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

}  // namespace wh
