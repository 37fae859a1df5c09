# System code keeps its text as GBK bytes: literals are written in UTF-8 and
# land in the binary as GBK. The execution character set is named GB18030,
# which encodes every GBK character with the same two bytes: GCC 12's <chrono>
# (and so Asio, cpp-httplib, <future>) holds a micro sign that GBK itself
# cannot encode and would fail to compile. tools/check-gbk keeps the system
# sources' literals within GBK.
#
# Clang (the fuzz build only) has no execution character set but UTF-8: its
# system code keeps UTF-8 literals. The readers the fuzz targets drive compare
# ASCII keys only; a non-ASCII literal elsewhere (a message box text, a font
# name) is not GBK in that build, so it is a build for fuzzing, never to ship.
function(hall_system_code target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8)
  else()
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GB18030)
  endif()
endfunction()

# A test executable of one component, registered with CTest under that label.
# SCREEN gives the offscreen screen's size ("1280x1024", the default is
# 1024x768) for tests that need a screen of a given size.
function(hall_add_test_executable name label)
  cmake_parse_arguments(ARG "SYSTEM" "SCREEN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} hall_test_main hall_test_support GTest::gtest GTest::gmock)
  if(ARG_SYSTEM)
    hall_system_code(${name})
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(ARG_SCREEN)
    set(environment "HALL_OFFSCREEN_SIZE=${ARG_SCREEN}")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${label}
    ENVIRONMENT "${environment}"
    DISCOVERY_TIMEOUT 60)
endfunction()
