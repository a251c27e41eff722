# host.install: `cmake --install` of this build into a temporary prefix, the
# files where desktops look for them, and both validators on the entry and
# the metainfo.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
find_package(Python3 COMPONENTS Interpreter)
np_suite_tools(host.install install_found DESKTOP_FILE_VALIDATE desktop-file-utils
  APPSTREAMCLI appstream Python3_FOUND python3)
if(install_found)
  add_test(NAME host.install
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_CURRENT_SOURCE_DIR}/check_install.py")
  set_tests_properties(host.install PROPERTIES
    ENVIRONMENT "NP_CMAKE=${CMAKE_COMMAND};NP_BUILD_DIR=${CMAKE_BINARY_DIR};NP_APP_ID=${NP_APP_ID};NP_VERSION=${PROJECT_VERSION};NP_DESKTOP_FILE_VALIDATE=${DESKTOP_FILE_VALIDATE};NP_APPSTREAMCLI=${APPSTREAMCLI};PYTHONDONTWRITEBYTECODE=1"
    TIMEOUT 60)
endif()
