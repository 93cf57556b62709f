# The libraries of the project, lowest first. Arrows point down only: app -> game -> engine -> libraries.
wh_library(wh_core DIRS engine/core DEPS nlohmann_json::nlohmann_json glm::glm fmt::fmt)
