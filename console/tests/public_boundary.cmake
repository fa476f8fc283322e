# Fails when a source outside console/ reaches into console/internal/ by a
# path: the internal headers are on the include path of the console's own
# targets only, so a path is the one way around that.
file(GLOB_RECURSE sources RELATIVE ${TOP} ${TOP}/*.cpp ${TOP}/*.h ${TOP}/*.cc)
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(console|build[^/]*)/")
    continue()
  endif()
  file(STRINGS ${TOP}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*internal/")
  if(lines)
    list(APPEND offenders "${source}: ${lines}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n" report)
  message(FATAL_ERROR "internal console headers included from outside the console:\n${report}")
endif()
