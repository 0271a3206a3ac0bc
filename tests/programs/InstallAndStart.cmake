# Installs the build into a throwaway prefix, checks what a desktop needs to
# list Bellwick in its application menu (the programs, the desktop entry, the
# icon at every size the icon theme asks for, the MIME type and the AppStream
# metadata, the last two checked by the desktop's own validators), then starts
# the installed program headless and lets it quit by itself.

file(REMOVE_RECURSE "${PREFIX}" "${HOME_DIR}")

function(run_or_fail what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

run_or_fail("cmake --install" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")

set(id org.example.Bellwick)
set(desktop "${PREFIX}/share/applications/${id}.desktop")
set(metainfo "${PREFIX}/share/metainfo/${id}.metainfo.xml")
set(expected
  bin/Bellwick bin/BellwickSync
  share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml share/mime/packages/${id}.xml
  "share/bellwick/Bellwick Data Sample.bwd" share/bellwick/Normal/icon1024.png share/bellwick/sounds/tick.wav
  "share/bellwick/Invoice Templates/Standard.rtf")
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "The install left out ${f}")
  endif()
endforeach()
# The installed helper runs: without arguments it answers with its usage error.
execute_process(COMMAND "${PREFIX}/bin/BellwickSync" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT "${out}${err}" MATCHES "Incorrect Usage")
  message(FATAL_ERROR "The installed BellwickSync did not run (${rc}):\n${out}\n${err}")
endif()

if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "desktop-file-validate or appstreamcli is missing (Debian packages desktop-file-utils, appstream)")
endif()
run_or_fail("desktop-file-validate" "${DESKTOP_FILE_VALIDATE}" "${desktop}")
run_or_fail("appstreamcli validate" "${APPSTREAMCLI}" validate --no-net "${metainfo}")

# The entry starts the installed program and shows the installed icon; the
# metadata names the same entry.
file(STRINGS "${desktop}" exec REGEX "^Exec=")
file(STRINGS "${desktop}" icon REGEX "^Icon=")
if(NOT exec MATCHES "^Exec=Bellwick( |$)" OR NOT icon STREQUAL "Icon=${id}")
  message(FATAL_ERROR "The desktop entry's ${exec} / ${icon} don't match the installed program and icon")
endif()
file(READ "${metainfo}" meta)
if(NOT meta MATCHES "<launchable type=\"desktop-id\">${id}.desktop</launchable>")
  message(FATAL_ERROR "The AppStream metadata doesn't launch ${id}.desktop")
endif()

# A template only the installed copy has: the first run copies the templates
# from the resources it finds, so the marker shows the installed program read
# the installed resources and not the source tree's.
file(WRITE "${PREFIX}/share/bellwick/Invoice Templates/Installed.txt" "installed\n")
file(MAKE_DIRECTORY "${HOME_DIR}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{BELLWICK_HOME} "${HOME_DIR}")
set(ENV{BELLWICK_QUIT_AFTER_MS} 300)
unset(ENV{BELLWICK_RESOURCES})
set(ENV{LSAN_OPTIONS} "suppressions=${LSAN_SUPPRESSIONS}:print_suppressions=0")
execute_process(COMMAND "${PREFIX}/bin/Bellwick"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "The installed Bellwick exited with ${rc}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(NOT EXISTS "${HOME_DIR}/.local/share/Bellwick/Invoice Templates/Installed.txt")
  message(FATAL_ERROR "The installed Bellwick did not take its resources from ${PREFIX}/share/bellwick")
endif()
file(REMOVE_RECURSE "${PREFIX}" "${HOME_DIR}")
message(STATUS "Installed into a throwaway prefix, validated and started")
