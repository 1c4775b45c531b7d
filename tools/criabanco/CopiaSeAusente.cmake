# Copies ORIGEM to DESTINO unless DESTINO already exists. The copy holds the business's data from
# its first start: it is laid readable and writable by its owner alone, in a folder of the owner's
# alone when the folder is made here.
if(NOT EXISTS "${DESTINO}")
  get_filename_component(pasta "${DESTINO}" DIRECTORY)
  if(NOT EXISTS "${pasta}")
    file(MAKE_DIRECTORY "${pasta}")
    file(CHMOD "${pasta}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endif()
  file(COPY_FILE "${ORIGEM}" "${DESTINO}.novo")
  file(CHMOD "${DESTINO}.novo" PERMISSIONS OWNER_READ OWNER_WRITE)
  file(RENAME "${DESTINO}.novo" "${DESTINO}")
  message(STATUS "Supplied database laid at ${DESTINO}")
endif()
