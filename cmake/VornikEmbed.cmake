# vornik_embed_file(<target> <input> <symbol> <namespace>)
# Generates a C++ source that holds <input> byte for byte as
#   extern const std::string_view <namespace>::<symbol>;
# and adds it to <target>. The bytes are written as a character array so no escaping of the
# original text can go wrong.
function(vornik_embed_file target input symbol namespace)
  get_filename_component(input "${input}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -DNAMESPACE=${namespace} -P "${VORNIK_EMBED_SCRIPT}"
    DEPENDS "${input}" "${VORNIK_EMBED_SCRIPT}"
    COMMENT "Embedding ${input}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
set(VORNIK_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake" CACHE INTERNAL "")

# vornik_embed_script(<target> <script> <symbol> <namespace>)
# Embeds a page script of the calling directory as vornik_embed_file does, with its @NAME@
# substitutions filled from the one list of names shared with C++ (src/names). A name that the
# list does not hold stops the configure step, rather than leaving a script with a hole in it.
function(vornik_embed_script target script symbol namespace)
  include("${PROJECT_SOURCE_DIR}/src/names/shared_names.cmake")
  set(input "${CMAKE_CURRENT_SOURCE_DIR}/${script}")
  file(READ "${input}" text)
  string(REGEX MATCHALL "@[A-Za-z0-9_]+@" used "${text}")
  foreach(name IN LISTS used)
    string(REGEX REPLACE "^@(.*)@$" "\\1" name "${name}")
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "${input}: @${name}@ is not a shared name")
    endif()
  endforeach()
  set(filled "${CMAKE_CURRENT_BINARY_DIR}/generated_scripts/${script}")
  configure_file("${input}" "${filled}" @ONLY)
  vornik_embed_file(${target} "${filled}" ${symbol} ${namespace})
endfunction()
