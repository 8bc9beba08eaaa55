# Makes the Debian package afresh: cmake -DBUILD_DIR=... -DDEB_DIR=... -P builddeb.cmake
file(REMOVE_RECURSE "${DEB_DIR}")
execute_process(
  COMMAND "${CPACK}" -G DEB -B "${DEB_DIR}" --config "${BUILD_DIR}/CPackConfig.cmake"
  WORKING_DIRECTORY "${BUILD_DIR}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${result})")
endif()
