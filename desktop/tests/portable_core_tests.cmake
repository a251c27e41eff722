# The core's GoogleTest suites that need nothing of Linux: the Linux build
# runs them with the rest, the Windows checks run them under Wine. (The asset
# table and the POSIX permission cases of the commands stay Linux's.)
set(NP_PORTABLE_CORE_TESTS
  backup_folder_test.cpp
  backup_notes_test.cpp
  bridge_messages_test.cpp
  close_sequence_test.cpp
  command_queue_test.cpp
  command_table_test.cpp
  download_names_test.cpp
  failed_processes_test.cpp
  host_config_test.cpp
  navigation_policy_test.cpp
  page_flush_test.cpp
  plain_file_names_test.cpp
  remembered_theme_test.cpp
  temporary_files_test.cpp
  window_commands_test.cpp
  window_placement_test.cpp)
list(TRANSFORM NP_PORTABLE_CORE_TESTS PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
