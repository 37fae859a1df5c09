# System code keeps its text as GBK bytes: literals are written in UTF-8 and
# land in the binary as GBK.
function(hall_system_code target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
endfunction()

# A test executable of one component, registered with CTest under that label.
function(hall_add_test_executable name label)
  cmake_parse_arguments(ARG "SYSTEM" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} hall_test_main GTest::gtest GTest::gmock)
  if(ARG_SYSTEM)
    hall_system_code(${name})
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${label}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HALL_PROGRAM_DIR=${HALL_PROGRAM_DIR};HALL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
