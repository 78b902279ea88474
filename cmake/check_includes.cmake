cmake_minimum_required(VERSION 3.25)
# Run by the build (cmake -P) for one library: fails when one of its files
# includes a folder of engine/ or game/ that the library may not use.
#   NAME     the library, for the message
#   ALLOWED  the folders it may include (engine/core, game/race, ...)
#   FILES    its sources and headers
#   STAMP    touched when every include is allowed
set(bad "")
foreach(file ${FILES})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(engine|game)/")
  foreach(line ${lines})
    string(REGEX MATCH "\"((engine|game)/[A-Za-z0-9_]+)/" match "${line}")
    set(folder ${CMAKE_MATCH_1})
    if(folder AND NOT folder IN_LIST ALLOWED)
      file(RELATIVE_PATH rel ${ROOT} ${file})
      string(STRIP "${line}" line)
      list(APPEND bad "  ${rel}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  list(JOIN ALLOWED ", " may)
  message(FATAL_ERROR "${NAME} includes folders it may not use:\n${text}\n"
                      "${NAME} may use: ${may}. Change the code, or the library's DEPS and game/README.md together.")
endif()
file(TOUCH ${STAMP})
