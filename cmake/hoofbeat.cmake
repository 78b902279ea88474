# Helpers shared by the engine, game and test folders.
#
# Every engine folder is its own static library (engine_core, engine_physics, ...)
# so a folder builds and tests without the others; `engine` bundles them all.

# hoofbeat_library(NAME DIR [DIRS more...] [DEPS ...]): a static library of every .cpp in the folders.
function(hoofbeat_library name dir)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(d ${dir} ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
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
