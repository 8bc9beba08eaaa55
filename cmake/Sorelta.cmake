# Helpers shared by the CMake files of the repository.

# sorelta_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [TIMEOUT <s>])
# One GoogleTest program; its cases are discovered when CTest runs, so they
# see CTest's environment (offscreen platform, fixed DPI). TIMEOUT limits
# each case, for tests where waiting without end is the fault.
function(sorelta_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(_timeout)
  if(ARG_TIMEOUT)
    set(_timeout TIMEOUT ${ARG_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE sorelta_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE sorelta_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    SORELTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SORELTA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0" ${_timeout})
endfunction()
