# hall_add_resources(target resource-file)
#
# Compiles a library's resource file (format: platform/ResourceFile.h) into a
# generated C++ file that is built into `target` and registers the resources
# under the library's module handle when it loads.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(hall_add_resources target resource_file)
  get_filename_component(source "${resource_file}" ABSOLUTE)
  get_filename_component(stem "${resource_file}" NAME_WE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.cpp")
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.d")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/hallrc.py" "${source}" "${output}"
            --depfile "${depfile}"
    DEPENDS "${source}" "${CMAKE_SOURCE_DIR}/tools/hallrc.py"
    DEPFILE "${depfile}"
    COMMENT "Compiling resources ${resource_file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  # A target made in another folder sees the generated file only through a
  # target of this folder that makes it.
  get_target_property(target_dir ${target} SOURCE_DIR)
  if(NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    add_custom_target(${target}_${stem}_resources DEPENDS "${output}")
    add_dependencies(${target} ${target}_${stem}_resources)
    set_source_files_properties("${output}" TARGET_DIRECTORY ${target} PROPERTIES GENERATED TRUE)
  endif()
  # The generated file includes the library's own headers ("include" lines).
  get_filename_component(source_dir "${source}" DIRECTORY)
  target_include_directories(${target} PRIVATE "${source_dir}")
endfunction()
