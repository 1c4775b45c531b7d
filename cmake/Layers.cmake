# Checks the rule of the subsystems' includes (run as a test: cmake -DROOT=<source dir> -P Layers.cmake).
#
# The subsystems form layers, each including only those below it:
#   platform <- data <- app/janela <- app <- registers <- titles <- reports <- banks
# receivables/ sits beside the reports, above the titles; banks/ above both.
# backup/ and online/ sit beside the registers, the printed documents (titles/impressos/) above
# the titles, whose rules they use; nobody includes them: their services reach the others
# through app/Servicos.h. app/Janelas.cpp, which plugs every window and service in, is the one file that may include anything. Tools, tests,
# benchmarks and fuzz targets are outside the rule.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "Usage: cmake -DROOT=<source dir> -P Layers.cmake")
endif()

set(levels platform 0 data 1 janela 2 app 3 registers 4 titles 5 impressos 6 reports 6 receivables 6 banks 7 backup 4 online 4)
set(plugins backup online impressos)

# The subsystem a source file belongs to, or "" when it is outside the rule.
function(subsystem_of path out)
  set(result "")
  if(path MATCHES "^app/janela/")
    set(result janela)
  elseif(path MATCHES "^titles/impressos/")
    set(result impressos)
  elseif(path MATCHES "^(platform|data|app|registers|titles|reports|receivables|banks|backup|online)/")
    set(result ${CMAKE_MATCH_1})
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(level_of subsystem out)
  list(FIND levels ${subsystem} i)
  math(EXPR i "${i} + 1")
  list(GET levels ${i} level)
  set(${out} ${level} PARENT_SCOPE)
endfunction()

function(allowed from to out)
  set(ok FALSE)
  if(from STREQUAL to)
    set(ok TRUE)
  elseif(NOT to IN_LIST plugins)
    level_of(${from} lf)
    level_of(${to} lt)
    if(lt LESS lf)
      set(ok TRUE)
    endif()
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
  "${ROOT}/platform/*" "${ROOT}/data/*" "${ROOT}/app/*" "${ROOT}/registers/*" "${ROOT}/titles/*"
  "${ROOT}/reports/*" "${ROOT}/receivables/*" "${ROOT}/banks/*" "${ROOT}/backup/*" "${ROOT}/online/*")
list(FILTER sources INCLUDE REGEX "\\.(h|cpp)$")

set(violations "")
foreach(file IN LISTS sources)
  if(file STREQUAL "app/Janelas.cpp")
    continue()
  endif()
  subsystem_of(${file} from)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    # Where the header may come from: every source file whose path ends with it.
    set(candidates "")
    foreach(candidate IN LISTS sources)
      if(candidate STREQUAL header OR candidate MATCHES "/${header}$")
        list(APPEND candidates ${candidate})
      endif()
    endforeach()
    set(ok TRUE)
    if(candidates)
      set(ok FALSE)
      foreach(candidate IN LISTS candidates)
        subsystem_of(${candidate} to)
        allowed(${from} ${to} fits)
        if(fits)
          set(ok TRUE)
        endif()
      endforeach()
    endif()
    if(NOT ok)
      string(APPEND violations "\n  ${file} includes \"${header}\" (${candidates})")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that break the layers:${violations}")
endif()
message(STATUS "Every include keeps to the layers.")
