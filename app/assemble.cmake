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

# Inside an inline script the HTML parser still looks for these: "</script"
# ends it early, and "<script" after a "<!--" makes it skip the real end tag.
string(TOLOWER "${js}" js_lower)
foreach(token "</script" "<script")
  string(FIND "${js_lower}" "${token}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a page script contains '${token}', which the HTML parser reads inside an inline script")
  endif()
endforeach()

# Base64 of the bytes that a hex string spells, as a policy's hash wants it.
function(hex_to_base64 hex out_var)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" hex_length)
  set(encoded "")
  foreach(at RANGE 0 ${hex_length} 6)
    if(at EQUAL hex_length)
      break()
    endif()
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" group_length)
    math(EXPR byte_count "${group_length} / 2")
    # Pad the group to three bytes; the padding is cut off again below.
    string(SUBSTRING "${group}000000" 0 6 group)
    math(EXPR value "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 char)
      string(APPEND encoded "${char}")
    endforeach()
    if(byte_count EQUAL 1)
      string(REGEX REPLACE "..$" "==" encoded "${encoded}")
    elseif(byte_count EQUAL 2)
      string(REGEX REPLACE ".$" "=" encoded "${encoded}")
    endif()
  endforeach()
  set(${out_var} "${encoded}" PARENT_SCOPE)
endfunction()

set(script "\n(function () {\n\"use strict\";\n${js}})();\n")
string(SHA256 script_hex "${script}")
hex_to_base64("${script_hex}" script_hash)

string(REPLACE "<!-- @styles -->" "<style>\n${css}</style>" page "${page}")
string(REPLACE "<!-- @scripts -->" "<script>${script}</script>" page "${page}")
file(WRITE "${OUT}.tmp" "${page}")
file(RENAME "${OUT}.tmp" "${OUT}")

# The policy a host serves the page with: only this script runs (no inline
# handlers), pictures only from data and blob URLs, nothing framed, embedded,
# submitted or rebased. Inline styles stay: note bodies carry them.
file(WRITE "${OUT}.csp.txt" "default-src 'none'; script-src 'sha256-${script_hash}'; style-src 'unsafe-inline'; \
img-src data: blob:; media-src data: blob:; connect-src data: blob:; font-src data:; frame-src 'none'; \
child-src 'none'; worker-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
