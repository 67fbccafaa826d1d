# cmake -DFOLDER=<folder> -P FreshTestHome.cmake: makes the test run's own
# home afresh, with the folders its environment names; the runtime folder
# private to its user, as Qt and the XDG rules want it.
if(NOT FOLDER)
  message(FATAL_ERROR "FreshTestHome: no FOLDER given")
endif()
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/.config ${FOLDER}/.local/share ${FOLDER}/.local/state ${FOLDER}/.cache ${FOLDER}/runtime)
file(CHMOD ${FOLDER}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
