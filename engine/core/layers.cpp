/*
 * Keeps one process-wide table of layer names, searched by number or by name; out-of-range numbers
 * read as unnamed and cannot be set.
 */
#include "engine/core/layers.h"

#include <array>

namespace wh {
namespace {

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    n[Layers::kGround] = "Ground";
    return n;
  }();
  return names;
}

}  // namespace

const std::string& Layers::Name(int layer) {
  static const std::string none;
  return layer >= 0 && layer < kCount ? Names()[static_cast<size_t>(layer)] : none;
}

int Layers::FromName(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    // If two layers share a name, the lower number wins.
    if (Names()[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) Names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace wh
