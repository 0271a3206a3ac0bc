# Compiles through ccache when it is installed, so that any clone of the
# repository on this machine reuses what another clone of the same code built.
#
# ccache normally keys a compile on absolute paths and, for debug builds, on the
# working folder; a fresh clone in another folder would then miss every time.
# With the repository root as the base folder, paths below it are hashed
# relative, and the working folder is left out. The sloppiness lets compiles
# that use a precompiled header be cached: the header is built moments before
# it is used, and it is keyed by its contents rather than by its dates.
function(bw_use_compiler_cache source_root)
  find_program(CCACHE_PROGRAM ccache)
  if(NOT CCACHE_PROGRAM)
    return()
  endif()
  set(launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${source_root}
      CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
endfunction()
