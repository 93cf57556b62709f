# The libraries of the project, lowest first. Arrows point down only: app -> game -> engine -> libraries.
add_library(wh_bullet INTERFACE)
target_include_directories(wh_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(wh_bullet INTERFACE ${BULLET_LIBRARIES})

wh_library(wh_core DIRS engine/core DEPS nlohmann_json::nlohmann_json glm::glm fmt::fmt)
wh_library(wh_prefs DIRS engine/prefs DEPS wh_core SQLite::SQLite3)
wh_library(wh_physics DIRS engine/physics DEPS wh_core wh_bullet)
wh_library(wh_animation DIRS engine/animation DEPS wh_core)
wh_library(wh_audio DIRS engine/audio DEPS wh_core OpenAL::OpenAL)
wh_library(wh_render DIRS engine/render DEPS wh_core SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB OpenGL::OpenGL)
wh_library(wh_ui DIRS engine/ui DEPS wh_core SDL2::SDL2)
wh_library(wh_automation DIRS engine/automation DEPS wh_core wh_prefs)

wh_tests(test_core DIRS tests/engine/core DEPS wh_core)
wh_tests(test_prefs DIRS tests/engine/prefs DEPS wh_prefs)
wh_tests(test_physics DIRS tests/engine/physics DEPS wh_physics)
wh_tests(test_animation DIRS tests/engine/animation DEPS wh_animation)
wh_tests(test_audio DIRS tests/engine/audio DEPS wh_audio)
wh_tests(test_ui DIRS tests/engine/ui DEPS wh_ui)
wh_tests(test_automation DIRS tests/engine/automation DEPS wh_automation)

wh_bench(core DEPS wh_core)
wh_bench(physics DEPS wh_physics)
