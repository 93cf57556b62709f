/*
 * Parses and checks the text that cross promotion works with. ParseGameList cuts the text into
 * lines and fields as views, passes the fields through the validators and copies just the accepted
 * ones into strings. The validators keep no state and are also usable on their own.
 */
#include "game/menu/cross_game.h"

#include "engine/core/log.h"

namespace wh {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The other store's identifier: up to 64 letters, digits, ".", "_" and "-".
bool IsStoreIdentifier(std::string_view id) {
  // An empty identifier passes, since the field is optional.
  if (id.size() > 64) return false;
  for (char c : id) {
    if (!IsLetter(c) && !IsDigit(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

}  // namespace

bool IsAndroidPackageName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  int parts = 0;
  size_t start = 0;
  // The <= lets a trailing dot produce one more, empty part: in "a.b." the last round starts at 4,
  // the size, and the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('.', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || !IsLetter(part.front())) return false;
    for (char c : part) {
      if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
    }
    ++parts;
    start = end + 1;
  }
  return parts >= 2;
}

bool IsWebAddress(std::string_view address) {
  if (address.size() > 2048) return false;
  // scheme is the length of the matched prefix, or 0 when neither matches.
  size_t scheme = StartsWithNoCase(address, "https://") ? 8 : StartsWithNoCase(address, "http://") ? 7 : 0;
  // The size test comes before the index, so an address that is only a scheme is not read past its
  // end.
  if (scheme == 0 || address.size() == scheme || address[scheme] == '/') return false;
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    // Leaves 0x21 to 0x7e; as unsigned values, the bytes of non-ASCII text are 0x80 or more.
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  return true;
}

std::vector<CrossGame> ParseGameList(std::string_view text) {
  std::vector<CrossGame> games;
  size_t skipped = 0;
  size_t pos = 0;
  // The cap counts accepted games, so blank and skipped lines do not use it up.
  while (pos < text.size() && games.size() < kMaxCrossGames) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Steps over one line-end character. With "\r\n" the next round sees an empty line, which is
    // passed over without counting as skipped.
    pos = end + 1;
    if (Trim(line).empty()) continue;
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Stops at three fields: "u;a.b;7;z" gives u, a.b and 7, and the rest is dropped.
    while (fields.size() < 3) {
      size_t sep = line.find_first_of(";,", start);
      fields.push_back(
          Trim(line.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start)));
      if (sep == std::string_view::npos) break;
      start = sep + 1;
    }
    if (fields.size() < 2 || !IsWebAddress(fields[0]) || !IsAndroidPackageName(fields[1])) {
      ++skipped;
      continue;
    }
    std::string_view ios = fields.size() > 2 ? fields[2] : std::string_view{};
    // A bad store identifier is blanked instead of costing the whole line, because the Android
    // name is enough for GetUrl.
    if (!IsStoreIdentifier(ios)) ios = {};
    games.push_back({std::string(fields[0]), std::string(fields[1]), std::string(ios)});
  }
  if (skipped > 0) Log::Info("cross promotion: {} line(s) of the game list skipped", skipped);
  return games;
}

}  // namespace wh
