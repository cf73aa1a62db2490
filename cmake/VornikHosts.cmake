# A service host is compared byte for byte with the host of a parsed URL, which is always
# lower-case and has no trailing dot; anything else could never match, so refuse it here.
function(vornik_require_bare_host var)
  set(value "${${var}}")
  set(label "[a-z0-9]([a-z0-9-]*[a-z0-9])?")
  if(NOT value MATCHES "^${label}(\\.${label})*$")
    message(FATAL_ERROR
      "Not a bare lower-case host name: ${var} is \"${value}\".\n"
      "Give only the host, for example \"app.example.com\": no scheme, port, path, "
      "upper-case letters or trailing dot, and not empty.")
  endif()
  string(LENGTH "${value}" length)
  if(length GREATER 253)
    message(FATAL_ERROR "${var} is longer than 253 characters.")
  endif()
endfunction()
