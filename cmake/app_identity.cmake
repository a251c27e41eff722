# np_identity(<constant> <result>): a value of the host's fixed identity
# (desktop/core/app_identity.h), so that what the build writes from it (the
# desktop entry, the metainfo, the Windows version block) never drifts apart.
function(np_identity constant result)
  file(STRINGS "${PROJECT_SOURCE_DIR}/desktop/core/app_identity.h" line
    REGEX "${constant} = \"" ENCODING UTF-8)
  if(NOT line MATCHES "${constant} = \"([^\"]+)\"")
    message(FATAL_ERROR "${constant} not found in desktop/core/app_identity.h")
  endif()
  set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
