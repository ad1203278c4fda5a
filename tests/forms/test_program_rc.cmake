# Compiles the program's Windows resource script with windres, then reads the compiled resources
# back and checks the icon, the version block and the manifest in them.
# -DWINDRES=... -DPREPROCESSOR=<a C compiler> -DRC=<tesktr.rc> -DWORK=<folder for the output>
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(rc_dir "${RC}" DIRECTORY)
set(preprocess --preprocessor=${PREPROCESSOR} --preprocessor-arg=-E --preprocessor-arg=-xc
    --preprocessor-arg=-DRC_INVOKED)

foreach(format coff res)
  execute_process(COMMAND "${WINDRES}" ${preprocess} -I "${rc_dir}" -i "${RC}" -O ${format} -o "${WORK}/tesktr.${format}"
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "windres -O ${format} failed (${result}): ${errors}")
  endif()
endforeach()

execute_process(COMMAND "${WINDRES}" -i "${WORK}/tesktr.res" -O rc OUTPUT_VARIABLE text RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "windres could not read back ${WORK}/tesktr.res")
endif()

# Each fragment must come after the one before it.
set(expected
  "LANGUAGE 22, 1"  # Portuguese (Brazil) for the icon and the version block
  "\"MAINICON\" 14 /* RT_GROUP_ICON */"
  "\"\\040\\040\\020\\000\", 1, 4,"  # one image: 32 by 32, 16 colours, one plane, 4 bits per pixel
  "1 VERSIONINFO"
  "FILEVERSION 1, 0, 0, 0"
  "PRODUCTVERSION 1, 0, 0, 0"
  "FILEFLAGSMASK 0x3f"
  "FILEOS 0x4"
  "FILETYPE 0x1"
  "BLOCK \"StringFileInfo\""
  "BLOCK \"041604E4\""
  "VALUE \"CompanyName\", L\"Cart\\363rio\""
  "VALUE \"FileDescription\", L\"Tesk de Transmiss\\343o\""
  "VALUE \"FileVersion\", \"1.0.0.0\""
  "VALUE \"InternalName\", \"\""
  "VALUE \"LegalCopyright\", \"\""
  "VALUE \"LegalTrademarks\", \"\""
  "VALUE \"OriginalFilename\", \"\""
  "VALUE \"ProductName\", \"\""
  "VALUE \"ProductVersion\", \"1.0.0.0\""
  "VALUE \"Comments\", \"\""
  "BLOCK \"VarFileInfo\""
  "VALUE \"Translation\", 0x416, 1252"
  "LANGUAGE 0, 0"  # the manifest is language neutral
  "1 24 /* RT_MANIFEST */"
  "\"<?xml version=\"\"1.0\"\" encoding=\"\"UTF-8\"\" standalone=\"\"yes\"\"?>\\r\\n\""
  "type=\"\"win32\"\"\\r\\n\""
  "version=\"\"1.0.0.0\"\"\\r\\n\""
  "processorArchitecture=\"\"*\"\"/>\\r\\n\""
  "name=\"\"Microsoft.Windows.Common-Controls\"\"\\r\\n\""
  "version=\"\"6.0.0.0\"\"\\r\\n\""
  "publicKeyToken=\"\"6595b64144ccf1df\"\"\\r\\n\""
  "language=\"\"*\"\"\\r\\n\""
  "processorArchitecture=\"\"*\"\"/>\\r\\n\""
  "\"</assembly>\\r\\n\"")
set(rest "${text}")
foreach(fragment IN LISTS expected)
  string(FIND "${rest}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not found in order in the compiled resources: ${fragment}\n--- read back:\n${text}")
  endif()
  string(LENGTH "${fragment}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
endforeach()

# The manifest declares nothing but its identity and the one dependency; no version flag is set.
foreach(absent requestedExecutionLevel dpiAware compatibility " FILEFLAGS ")
  string(FIND "${text}" "${absent}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the compiled resources hold ${absent}")
  endif()
endforeach()
string(REGEX MATCHALL "dependentAssembly>" dependencies "${text}")
list(LENGTH dependencies count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected exactly one dependency in the manifest")
endif()
