# Helpers shared by every module's CMakeLists.

# Warnings are errors where the code is worked on (CI and tools/run-tests.sh
# turn KELTO_WERROR on), never in a player's or packager's build: another
# compiler or optimisation level finds new warnings, and those must not stop
# the game from building.
function(kelto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(KELTO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()


# kelto_module(NAME SOURCES a.cpp b.cpp DEPS kelto_core ... )
# Declares a static library kelto_NAME. Every module is linked whole into the
# game and the tests, because component registration lives in static initialisers.
function(kelto_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(kelto_${name} STATIC ${M_SOURCES})
  target_include_directories(kelto_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kelto_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  kelto_warnings(kelto_${name})
  set_property(GLOBAL APPEND PROPERTY KELTO_MODULE_TARGETS kelto_${name})
endfunction()

function(kelto_make_everything_target)
  get_property(mods GLOBAL PROPERTY KELTO_MODULE_TARGETS)
  add_library(kelto_everything INTERFACE)
  set(files "")
  foreach(m IN LISTS mods)
    list(APPEND files "$<TARGET_FILE:${m}>")
  endforeach()
  # Whole archives first (registration), then the targets again for their usage requirements.
  target_link_libraries(kelto_everything INTERFACE "-Wl,--whole-archive" ${files} "-Wl,--no-whole-archive" ${mods})
endfunction()

# kelto_test(NAME SOURCES ...): one GoogleTest program, its tests listed in CTest.
function(kelto_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE kelto_everything kelto_testsupport GTest::gtest_main GTest::gmock ${T_DEPS})
  kelto_warnings(${name})
  # Folders reach the tests compiled into kelto_testsupport (tests/support/test_world.cpp).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
