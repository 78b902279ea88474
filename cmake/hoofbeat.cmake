# Helpers shared by the engine, game and test folders.
#
# Every engine and game folder is its own static library (engine_core,
# game_race, ...) so a folder builds and tests without the others; `engine`
# and `game` bundle them all. A library may include only the folders of the
# libraries it names in DEPS (directly or through them): the build checks
# every #include "engine/..." and #include "game/..." against that, so the
# dependency graph in game/README.md cannot drift from the code.

# hoofbeat_library(NAME DIR [DIRS more...] [DEPS ...]): a static library of every .cpp in the folders.
function(hoofbeat_library name dir)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  set(checked "")
  set(folders "")
  foreach(d ${dir} ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${d}/*.h)
    list(APPEND sources ${found})
    list(APPEND checked ${found} ${headers})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    list(APPEND folders ${rel})
  endforeach()

  # What this library may include: its own folders and those its DEPS may.
  set(allowed ${folders})
  foreach(dep ${ARG_DEPS})
    if(TARGET ${dep})
      get_target_property(dep_allowed ${dep} HOOFBEAT_ALLOWED)
      if(dep_allowed)
        list(APPEND allowed ${dep_allowed})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)

  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  else()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  set_target_properties(${name} PROPERTIES HOOFBEAT_ALLOWED "${allowed}")

  if(checked)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DNAME=${name} "-DALLOWED=${allowed}" "-DFILES=${checked}"
              -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
              -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
      DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
      COMMENT "Checking what ${name} includes"
      VERBATIM)
    add_custom_target(${name}_includes DEPENDS ${stamp})
    add_dependencies(${name} ${name}_includes)
  endif()
endfunction()

# hoofbeat_bundle(NAME LIBS...): an interface target that links every library
# given and may include whatever they may.
function(hoofbeat_bundle name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARGN})
  set(allowed "")
  foreach(lib ${ARGN})
    get_target_property(lib_allowed ${lib} HOOFBEAT_ALLOWED)
    list(APPEND allowed ${lib_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_target_properties(${name} PROPERTIES HOOFBEAT_ALLOWED "${allowed}")
endfunction()

# hoofbeat_test(LABEL DIR [LIBS ...]): one GoogleTest executable for a test folder,
# registered with CTest test by test, labelled after the folder (e.g. engine-core).
function(hoofbeat_test label dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test-${label} ${sources})
  target_link_libraries(test-${label} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test-${label} PRIVATE
    HOOFBEAT_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(test-${label}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT 600)
endfunction()
