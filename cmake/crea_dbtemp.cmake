# The empty local work database "DBTemp.Empty": the work tables of resources/schema/locale.sql
# (SCHEMA) in a database with the page size and WAL mode every copy should start with. Made again
# whenever the schema is newer than the file, so that every client's copy holds the work tables.
if(EXISTS "${OUT}" AND (NOT SCHEMA OR NOT "${SCHEMA}" IS_NEWER_THAN "${OUT}"))
  return()
endif()
file(REMOVE "${OUT}" "${OUT}.tmp")
set(_comandi "PRAGMA user_version=0;")
if(SCHEMA)
  list(APPEND _comandi ".read ${SCHEMA}")
endif()
list(APPEND _comandi "VACUUM;")
execute_process(COMMAND sqlite3 "${OUT}.tmp" ${_comandi} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  if(SCHEMA)
    message(FATAL_ERROR "DBTemp.Empty: ${SCHEMA} non eseguito: ${err}")
  endif()
  # Without the sqlite3 tool an empty file is still a valid empty database.
  file(WRITE "${OUT}" "")
else()
  file(RENAME "${OUT}.tmp" "${OUT}")
endif()
