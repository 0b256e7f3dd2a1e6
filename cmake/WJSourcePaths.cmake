# wj_source_prefix_maps(<out> <source folder> <build folder>): the compile
# options that make the source paths recorded by __FILE__ (the error log
# writes them) relative to the repository, never a path of the build machine.
#
# The source folder maps to nothing. A compiler cache that shares objects
# between checkouts passes sources and include folders relative to the build
# folder, so the source folder as seen from there maps to nothing too; that
# map exists only when the two folders differ: in an in-source build the
# relative path is empty, and a map of "/" would cut the first slash of every
# absolute path and leave the machine's folders in the log.
function(wj_source_prefix_maps out source binary)
  set(maps)
  if(NOT source STREQUAL "/")
    list(APPEND maps "-fmacro-prefix-map=${source}/=")
  endif()
  if(NOT source STREQUAL binary)
    file(RELATIVE_PATH relative "${binary}" "${source}")
    string(REGEX REPLACE "/+$" "" relative "${relative}")
    if(NOT relative STREQUAL "" AND NOT relative STREQUAL "." AND NOT IS_ABSOLUTE "${relative}")
      list(APPEND maps "-fmacro-prefix-map=${relative}/=")
    endif()
  endif()
  set(${out} ${maps} PARENT_SCOPE)
endfunction()
