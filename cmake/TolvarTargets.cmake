# Shared settings and the helpers that make one library or test program per folder.

function(tolvar_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off)
  if(TOLVAR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tolvar_library(NAME DIRS <folders...> [DEPS targets...] [PRIVATE_DEPS targets...])
# A static library of every .cpp under the folders. Headers are included from src/ ("platform/scene/GameObject.h").
# DEPS are seen by whoever links the library; PRIVATE_DEPS (the third-party libraries an engine library
# wraps) are linked but their headers stay inside the library.
function(tolvar_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    tolvar_defaults(${name})
  else()
    message(FATAL_ERROR "tolvar_library(${name}): no sources under ${ARG_DIRS}")
  endif()
endfunction()

# tolvar_tests(NAME DIR <folder> [DEPS targets...])
# One GoogleTest program of every .cpp under <folder>, each test registered with CTest.
function(tolvar_tests name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TOLVAR_TEST_ASSETS="${TOLVAR_ASSETS_DIR}"
    TOLVAR_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}")
  tolvar_defaults(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "TOLVAR_ASSETS=${TOLVAR_ASSETS_DIR}"
    ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

# tolvar_bench(NAME SOURCES... DEPS targets...)
function(tolvar_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TOLVAR_BENCH_ASSETS="${TOLVAR_ASSETS_DIR}")
  tolvar_defaults(${name})
endfunction()
