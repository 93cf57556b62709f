// This game's own package name, from <data>/settings/app.json ("package_name"), read once per data folder.
#pragma once

#include <string>

namespace wh {

const std::string& AppPackageName();

}  // namespace wh
