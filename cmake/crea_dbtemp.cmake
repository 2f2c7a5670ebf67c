# An empty SQLite database: a zero-length file is a valid empty database, but a file with a
# header carries the page size and WAL mode every copy should start with.
if(NOT EXISTS "${OUT}")
  execute_process(COMMAND sqlite3 "${OUT}" "PRAGMA user_version=0; VACUUM;" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(WRITE "${OUT}" "")
  endif()
endif()
