# Run with cmake -P: -DMODULE=<cmake/WJSourcePaths.cmake> -DWORK=<scratch folder>
# -DGENERATOR=<generator> -DCXX=<C++ compiler>.
#
# Configures and builds a one-file project that takes the source paths' maps
# as the top-level project does, once in its source folder and once in a build
# folder of its own, and checks what the compiler is told and what __FILE__
# becomes: the file's path relative to the project, never a folder of the
# machine, and never a map of "/" or of nothing.
foreach(argument MODULE WORK GENERATOR CXX)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "${argument} is not given")
  endif()
endforeach()

set(project "${WORK}/probe")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${project}/src")
file(WRITE "${project}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)
project(SourcePathsProbe LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
include(\"${MODULE}\")
wj_source_prefix_maps(maps \${CMAKE_SOURCE_DIR} \${CMAKE_BINARY_DIR})
add_compile_options(\${maps})
add_library(probe OBJECT src/probe.cpp)
")
# The path as a string of its own in the object, between two markers.
file(WRITE "${project}/src/probe.cpp" "extern const char kPath[] = \"<\" __FILE__ \">\";\n")

set(failures "")
# build: the build folder; expected: the maps the compiler must be given.
function(check build expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${build}" -G "${GENERATOR}"
                          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring ${build} failed:\n${output}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building ${build} failed:\n${output}")
  endif()
  file(READ "${build}/compile_commands.json" commands)
  string(REGEX MATCHALL "-fmacro-prefix-map=[^ \"]*" maps "${commands}")
  if(NOT maps STREQUAL expected)
    string(APPEND failures "${build}: the maps are \"${maps}\", not \"${expected}\"\n")
  endif()
  file(GLOB_RECURSE objects "${build}/*.o")
  set(paths "")
  foreach(object IN LISTS objects)
    file(STRINGS "${object}" found REGEX "<.*probe\\.cpp>")
    list(APPEND paths ${found})
  endforeach()
  if(NOT paths STREQUAL "<src/probe.cpp>")
    string(APPEND failures "${build}: __FILE__ gives \"${paths}\", not \"<src/probe.cpp>\"\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

check("${project}" "-fmacro-prefix-map=${project}/=")
check("${project}/build" "-fmacro-prefix-map=${project}/=;-fmacro-prefix-map=../=")
file(REMOVE_RECURSE "${WORK}")
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "source paths: in-source and out-of-source builds record repository paths")
