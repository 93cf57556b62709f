# One end-to-end test per level of the game scene: the autopilot plays it headless from a fresh store of
# its own and must win it within a bounded stretch of game time. The levels are counted from the mission
# controller's task list in data/scenes/game.json, so a level added there gets its test at the next
# configure (the file is a configure dependency).
set(wh_game_scene ${CMAKE_SOURCE_DIR}/data/scenes/game.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${wh_game_scene})
set(WH_AUTOPLAY_SECONDS 900 CACHE STRING "Game seconds the autopilot may take to win a level in the tests")

# The number of entries in the task list of the first TaskController among the scene's root objects.
function(wh_count_levels scene_file out)
  file(READ ${scene_file} scene)
  set(count 0)
  string(JSON objects LENGTH "${scene}" objects)
  math(EXPR last_object "${objects} - 1")
  foreach(i RANGE ${last_object})
    string(JSON components ERROR_VARIABLE no_components LENGTH "${scene}" objects ${i} components)
    if(no_components OR components EQUAL 0)
      continue()
    endif()
    math(EXPR last_component "${components} - 1")
    foreach(j RANGE ${last_component})
      string(JSON type GET "${scene}" objects ${i} components ${j} type)
      if(type STREQUAL "TaskController")
        string(JSON count LENGTH "${scene}" objects ${i} components ${j} tasks)
        set(${out} ${count} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

wh_count_levels(${wh_game_scene} wh_level_count)

if(wh_level_count GREATER 0)
  math(EXPR wh_last_level "${wh_level_count} - 1")
  foreach(level RANGE ${wh_last_level})
    set(store ${CMAKE_BINARY_DIR}/autoplay/level-${level})
    # Level 0 is free play: won when a quest from the quest giver is done.
    add_test(NAME autoplay_level_${level}
             COMMAND sh -c "rm -rf '${store}' && XDG_DATA_HOME='${store}' exec \"$0\" \"$@\""
                     $<TARGET_FILE:wildhorn> --headless --autoplay --scene game --level ${level}
                     --prefs ${store}/prefs.sqlite --data ${CMAKE_SOURCE_DIR}/data --dt 0.05
                     --seconds ${WH_AUTOPLAY_SECONDS})
    set_tests_properties(autoplay_level_${level} PROPERTIES LABELS e2e TIMEOUT 300)
  endforeach()
endif()
