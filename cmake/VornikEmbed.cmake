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
