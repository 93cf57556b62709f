// The downloaded list of the publisher's other games: one game a line, fields separated by ";" or ",":
// the banner picture's address, the Android package name, and optionally the other store's identifier.
// The list comes from the network, so a line is kept only when its package name is a valid Android
// package name and its picture address is plain http or https; everything else is skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wh {

struct CrossGame {
  std::string img;     // the banner picture's address
  std::string bundle;  // the promoted game's Android package name
  std::string iosId;   // its identifier in the other store; empty when missing

  // The game's store page.
  std::string GetUrl() const { return "market://details?id=" + bundle; }
};

inline constexpr size_t kMaxCrossGames = 256;  // lines past this are ignored

// Letters, digits and "_" in at least two dot-separated parts, each starting with a letter; at most 255
// characters.
bool IsAndroidPackageName(std::string_view name);
// "http://" or "https://" (any case), a host, and no spaces, control or non-ASCII characters; at most 2048
// characters.
bool IsWebAddress(std::string_view address);
// The games of `text`, in line order; lines with fewer than two fields or bad values are skipped.
std::vector<CrossGame> ParseGameList(std::string_view text);

}  // namespace wh
