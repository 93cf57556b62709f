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
wh_library(wh_net DIRS engine/net DEPS wh_core CURL::libcurl Threads::Threads)
wh_library(wh_game DIRS game DEPS wh_core wh_prefs wh_physics wh_animation wh_audio wh_ui wh_render wh_net)

wh_tests(test_core DIRS tests/engine/core DEPS wh_core)
wh_tests(test_prefs DIRS tests/engine/prefs DEPS wh_prefs)
wh_tests(test_physics DIRS tests/engine/physics DEPS wh_physics)
wh_tests(test_animation DIRS tests/engine/animation DEPS wh_animation)
wh_tests(test_audio DIRS tests/engine/audio DEPS wh_audio)
wh_tests(test_ui DIRS tests/engine/ui DEPS wh_ui)
wh_tests(test_automation DIRS tests/engine/automation DEPS wh_automation)
wh_tests(test_net DIRS tests/engine/net DEPS wh_net)
wh_tests(test_game DIRS tests/game DEPS wh_game)

wh_bench(core DEPS wh_core wh_game)  # the crowd case uses the animator and the game's pool
wh_bench(physics DEPS wh_physics)
wh_bench(prefs DEPS wh_prefs)

# The sound generator: data/sound/recipes.json -> data/sound/*.wav. test_audio runs it to check that the
# committed clips are exactly what the recipes make.
file(GLOB soundgen_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/soundgen/*.cpp)
add_executable(soundgen ${soundgen_sources})
target_include_directories(soundgen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(soundgen PRIVATE nlohmann_json::nlohmann_json)
if(TARGET test_audio)
  add_dependencies(test_audio soundgen)
  target_compile_definitions(test_audio PRIVATE WH_SOUNDGEN="$<TARGET_FILE:soundgen>")
endif()

# Renderer: headless unit tests, pixel tests that need a display (run under xvfb-run), and the benchmark.
file(GLOB wh_render_unit_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/engine/render/*.cpp)
add_executable(test_render ${wh_render_unit_sources})
target_link_libraries(test_render PRIVATE wh_render GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(test_render PRIVATE WH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" WH_BINARY_DIR="${CMAKE_BINARY_DIR}")
gtest_discover_tests(test_render DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS unit)
file(GLOB wh_render_gl_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/engine/render/gl/*.cpp)
add_executable(test_render_gl ${wh_render_gl_sources})
target_link_libraries(test_render_gl PRIVATE wh_render GTest::gtest GTest::gtest_main)
target_compile_definitions(test_render_gl PRIVATE WH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" WH_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_test(NAME render_gl COMMAND xvfb-run -a -s "-screen 0 1280x720x24" $<TARGET_FILE:test_render_gl>)
set_tests_properties(render_gl PROPERTIES LABELS render WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
wh_bench(render DEPS wh_render)
wh_bench(game DEPS wh_game)
if(TARGET bench_core)
  # The benchmark replaces the global allocator to count allocations; g++ cannot see that the pair matches.
  target_compile_options(bench_core PRIVATE -Wno-mismatched-new-delete)
  target_compile_definitions(bench_core PRIVATE WH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
if(TARGET bench_game)
  # Counts allocations with a replaced global allocator, as bench_core does.
  target_compile_options(bench_game PRIVATE -Wno-mismatched-new-delete)
  target_compile_definitions(bench_game PRIVATE WH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
if(TARGET bench_render)
  target_compile_definitions(bench_render PRIVATE WH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
# The renderer draws the UI module's widgets (engine/render/ui_layer.cpp).
target_link_libraries(wh_render PUBLIC wh_ui)

# The game executable, build/wildhorn.
file(GLOB wildhorn_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
add_executable(wildhorn ${wildhorn_sources})
target_link_libraries(wildhorn PRIVATE wh_game wh_automation wh_render wh_ui wh_audio wh_animation wh_physics)
set_target_properties(wildhorn PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Every scene in data/ passes the scene validator.
add_test(NAME validate_data COMMAND wildhorn --validate --data ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(validate_data PROPERTIES LABELS e2e)
include(${CMAKE_SOURCE_DIR}/cmake/autoplay_tests.cmake)

# Whole-program tests: they start build/wildhorn with pipes and talk to it as a player or a tool would.
file(GLOB wh_e2e_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
if(wh_e2e_sources)
  add_executable(test_e2e ${wh_e2e_sources})
  target_link_libraries(test_e2e PRIVATE wh_core nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main
                                         SQLite::SQLite3)  # the crash test reads the store file itself
  target_compile_definitions(test_e2e PRIVATE WH_GAME_BINARY="$<TARGET_FILE:wildhorn>" WH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(test_e2e wildhorn)
  gtest_discover_tests(test_e2e DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS e2e)
endif()
# The same in a real window: the game under xvfb-run, checked by its screenshots.
file(GLOB wh_window_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/window/*.cpp)
add_executable(test_game_window ${wh_window_sources} ${CMAKE_SOURCE_DIR}/tests/e2e/game_process.cpp)
target_include_directories(test_game_window PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(test_game_window PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gtest_main)
target_compile_definitions(test_game_window PRIVATE WH_GAME_BINARY="$<TARGET_FILE:wildhorn>"
                           WH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" WH_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_game_window wildhorn)
# The screen is as large as the largest window a test opens (a wide phone, 2400x1080; a portrait 800x1280).
add_test(NAME game_window COMMAND xvfb-run -a -s "-screen 0 2400x1400x24" $<TARGET_FILE:test_game_window>)
set_tests_properties(game_window PROPERTIES LABELS render WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(wh_render PUBLIC wh_animation)  # models are posed by their animator (model_renderer.cpp)

# The fuzzer: replays tests/fuzz/corpus and mutates it with data/ for WH_FUZZ_SECONDS per target. Its
# runs are labelled "fuzz"; scripts/test runs them in the sanitizer build.
set(WH_FUZZ_SECONDS 6 CACHE STRING "Seconds of mutated inputs per fuzz target")
add_executable(fuzz_data ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_data.cpp ${CMAKE_SOURCE_DIR}/app/platform.cpp
                         ${CMAKE_SOURCE_DIR}/app/replay_loop.cpp ${CMAKE_SOURCE_DIR}/app/headless_loop.cpp)
target_link_libraries(fuzz_data PRIVATE wh_game wh_automation wh_render wh_ui wh_audio wh_animation wh_physics)
target_link_libraries(fuzz_data PRIVATE SQLite::SQLite3)  # the prefs target writes store files itself
foreach(target scene prefab animator console prefs replay)
  set(seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${target})
  if(target STREQUAL "scene")
    list(APPEND seeds ${CMAKE_SOURCE_DIR}/data/scenes)
  elseif(target STREQUAL "prefab")
    list(APPEND seeds ${CMAKE_SOURCE_DIR}/data/prefabs)
  elseif(target STREQUAL "animator")
    list(APPEND seeds ${CMAKE_SOURCE_DIR}/data/animators)
  endif()
  add_test(NAME fuzz_${target} COMMAND fuzz_data ${target} ${WH_FUZZ_SECONDS} ${CMAKE_SOURCE_DIR}/data ${seeds})
  set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
