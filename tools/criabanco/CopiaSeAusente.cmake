# Copies ORIGEM to DESTINO unless DESTINO already exists.
if(NOT EXISTS "${DESTINO}")
  get_filename_component(pasta "${DESTINO}" DIRECTORY)
  file(MAKE_DIRECTORY "${pasta}")
  file(COPY_FILE "${ORIGEM}" "${DESTINO}")
  message(STATUS "Supplied database laid at ${DESTINO}")
endif()
