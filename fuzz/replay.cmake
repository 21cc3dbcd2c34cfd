# The fuzz targets in the project's own build: each harness, built with the
# project's compiler (and its sanitizers in the sanitizer build), replays
# its regression inputs (fuzz/regressions/NAME: every finding ever made) and
# its seeds as an ordinary test. Included from the top CMakeLists.txt.
function(varnokel_fuzz_target name harness)
  cmake_parse_arguments(F "" "MAX_LEN" "LIBS;SOURCES;SEEDS" ${ARGN})
  foreach(lib IN LISTS F_LIBS)
    if(NOT TARGET ${lib})
      return()  # a part this build leaves out
    endif()
  endforeach()
  list(TRANSFORM F_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
  list(TRANSFORM F_SEEDS PREPEND ${CMAKE_SOURCE_DIR}/)
  add_executable(fuzz_replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/${harness} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp
    ${F_SOURCES})
  target_link_libraries(fuzz_replay_${name} PRIVATE ${F_LIBS})
  if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
    list(PREPEND F_SEEDS ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
  endif()
  add_test(NAME fuzz.replay_${name} COMMAND fuzz_replay_${name} ${F_SEEDS})
endfunction()

include(${CMAKE_SOURCE_DIR}/fuzz/targets.cmake)
