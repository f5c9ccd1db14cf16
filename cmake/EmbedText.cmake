# Turns fixed text files (PHP, JS, CSS, HTML templates) into C++ data, looked up at run time by
# their path relative to the source folder, e.g. embeddedText("generators/server/text/db.php"),
# and a header listing every path, with which the compiler checks the names the generators use.
function(dravona_embed_texts OUT_VAR)
  set(out "${CMAKE_BINARY_DIR}/embedded_texts.cpp")
  set(header "${CMAKE_BINARY_DIR}/embedded/generators/EmbeddedTextPaths.h")
  set(script "${CMAKE_SOURCE_DIR}/cmake/EmbedTextRun.cmake")
  add_custom_command(
    OUTPUT "${out}" "${header}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DHEADER=${header} -DROOT=${CMAKE_SOURCE_DIR} "-DFILES=${ARGN}" -P ${script}
    DEPENDS ${ARGN} ${script}
    COMMENT "Embedding generator texts"
    VERBATIM)
  set(${OUT_VAR} "${out}" "${header}" PARENT_SCOPE)
endfunction()
