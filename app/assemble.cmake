# Assembles the page into one self-contained HTML file.
# Inputs: MARKUP (index.html with the @styles and @scripts markers),
# STYLES and SCRIPTS (ordered, '|'-separated absolute paths), OUT.
# Scripts are concatenated in the given order inside one closure, so the
# start-up file, listed last, runs after every subsystem has wired itself.

function(read_joined paths out_var)
  string(REPLACE "|" ";" path_list "${paths}")
  set(joined "")
  foreach(path IN LISTS path_list)
    file(READ "${path}" body)
    get_filename_component(name "${path}" NAME)
    string(APPEND joined "/* ${name} */\n${body}\n")
  endforeach()
  set(${out_var} "${joined}" PARENT_SCOPE)
endfunction()

file(READ "${MARKUP}" page)
read_joined("${STYLES}" css)
read_joined("${SCRIPTS}" js)

string(FIND "${js}" "</script" closing_tag)
if(NOT closing_tag EQUAL -1)
  message(FATAL_ERROR "a page script contains '</script', which would end the inline script early")
endif()

string(REPLACE "<!-- @styles -->" "<style>\n${css}</style>" page "${page}")
string(REPLACE "<!-- @scripts -->"
  "<script>\n(function () {\n\"use strict\";\n${js}})();\n</script>" page "${page}")
file(WRITE "${OUT}.tmp" "${page}")
file(RENAME "${OUT}.tmp" "${OUT}")
