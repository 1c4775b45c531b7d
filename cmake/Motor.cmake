# The database engine: SQLite with SQLCipher-compatible encryption (SQLite3 Multiple Ciphers),
# built from its amalgamation as the static library zeltra_sqlite. No source of it is kept in the
# repository: scripts/deps.sh fetches the one accepted package into a cache outside the sources
# and checks it; the package, its version and the files' SHA-256 values are read from that script,
# written there once, and checked here again, so that a changed file never reaches a build.

function(_zeltra_engine_value name out)
  file(STRINGS "${CMAKE_SOURCE_DIR}/scripts/deps.sh" line REGEX "^${name}=")
  string(REGEX REPLACE "^${name}=" "" value "${line}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

_zeltra_engine_value(engine_package _engine_package)
_zeltra_engine_value(engine_version _engine_version)
_zeltra_engine_value(engine_sha256_c _engine_sha256_c)
_zeltra_engine_value(engine_sha256_h _engine_sha256_h)

set(ZELTRA_ENGINE_DIR "/var/cache/zeltra/${_engine_package}-${_engine_version}" CACHE PATH
    "Folder holding the database engine's sqlite3.c and sqlite3.h, as scripts/deps.sh leaves them")

foreach(_file sqlite3.c sqlite3.h)
  set(_path "${ZELTRA_ENGINE_DIR}/${_file}")
  if(NOT EXISTS "${_path}")
    message(FATAL_ERROR
      "The database engine's source is not there: ${_path} is missing.\n"
      "Run scripts/deps.sh (as root), which fetches ${_engine_package}@${_engine_version} into "
      "/var/cache/zeltra, or set -DZELTRA_ENGINE_DIR to a folder holding its deps/sqlite3/ files.")
  endif()
  if(_file STREQUAL "sqlite3.c")
    set(_expected "${_engine_sha256_c}")
  else()
    set(_expected "${_engine_sha256_h}")
  endif()
  file(SHA256 "${_path}" _actual)
  if(NOT _actual STREQUAL _expected)
    message(FATAL_ERROR
      "${_path} is not the database engine Zeltra is built with (${_engine_package}@${_engine_version}):\n"
      "its SHA-256 is ${_actual}, the expected one ${_expected}.\n"
      "Remove ${ZELTRA_ENGINE_DIR} and run scripts/deps.sh again to fetch it anew.")
  endif()
endforeach()

# The engine's options, here and nowhere else.
add_library(zeltra_sqlite STATIC "${ZELTRA_ENGINE_DIR}/sqlite3.c")
target_include_directories(zeltra_sqlite SYSTEM PUBLIC "${ZELTRA_ENGINE_DIR}")
target_compile_definitions(zeltra_sqlite PRIVATE
  SQLITE_ENABLE_FTS5                 # full-text search, with the trigram tokenizer
  SQLITE_ENABLE_MATH_FUNCTIONS       # JSON is part of the core since 3.38
  SQLITE_ENABLE_COLUMN_METADATA      # the database layer reads a column's declared type and key
  SQLITE_SECURE_DELETE               # deleted content is overwritten, not left in free pages
  SQLITE_DEFAULT_FOREIGN_KEYS=1
  SQLITE_THREADSAFE=1
  SQLITE_DQS=0                       # a double-quoted word is a name, never a string
  SQLITE_OMIT_SHARED_CACHE
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_TEMP_STORE=2                # temporary tables and sorts in memory: never unencrypted on disk
  SQLITE_DEFAULT_MEMSTATUS=0
  HAVE_USLEEP=1                      # the busy wait sleeps milliseconds, not whole seconds
  # New files take the SQLCipher 4 scheme: AES-256, HMAC-SHA512, PBKDF2-HMAC-SHA512.
  CODEC_TYPE=CODEC_TYPE_SQLCIPHER
  SQLCIPHER_VERSION_DEFAULT=4
  SQLITE3MC_USE_SQLCIPHER_LEGACY
)
# The engine's own code is not held to the project's warnings.
target_compile_options(zeltra_sqlite PRIVATE -w)
set_target_properties(zeltra_sqlite PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
find_package(Threads REQUIRED)
target_link_libraries(zeltra_sqlite PUBLIC Threads::Threads m)
