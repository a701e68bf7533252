# Fetches the published typefaces compiled into the module from the npm registry, checks each
# package against its recorded checksum and extracts the needed files under fixed names.
# Run as: cmake -DOUT_DIR=<dir> [-DNPM=<npm>] [-DCACHE_DIR=<dir with the .tgz files>] -P FetchFonts.cmake
#
# Pinned packages: name | version | tarball | sha256
set(packages
  "@expo-google-fonts/roboto-mono|0.4.2|expo-google-fonts-roboto-mono-0.4.2.tgz|c3107268606cc6a5dae023b4436af6b9bba9789a76f7cd4fe5a60d3987d5b63d"
  "@expo-google-fonts/overpass|0.4.2|expo-google-fonts-overpass-0.4.2.tgz|0d4d2f0e02324752129a941f0801cb2cebb71be42d1baa90ac7c9b483ea96c5f")
# tarball | path inside | file name in OUT_DIR
set(fonts
  "expo-google-fonts-roboto-mono-0.4.2.tgz|package/400Regular/RobotoMono_400Regular.ttf|RobotoMono-Regular.ttf"
  "expo-google-fonts-roboto-mono-0.4.2.tgz|package/700Bold/RobotoMono_700Bold.ttf|RobotoMono-Bold.ttf"
  "expo-google-fonts-roboto-mono-0.4.2.tgz|package/400Regular_Italic/RobotoMono_400Regular_Italic.ttf|RobotoMono-Italic.ttf"
  "expo-google-fonts-roboto-mono-0.4.2.tgz|package/500Medium/RobotoMono_500Medium.ttf|RobotoMono-Medium.ttf"
  "expo-google-fonts-roboto-mono-0.4.2.tgz|package/500Medium_Italic/RobotoMono_500Medium_Italic.ttf|RobotoMono-MediumItalic.ttf"
  "expo-google-fonts-overpass-0.4.2.tgz|package/600SemiBold/Overpass_600SemiBold.ttf|Overpass-SemiBold.ttf"
  "expo-google-fonts-overpass-0.4.2.tgz|package/400Regular/Overpass_400Regular.ttf|Overpass-Regular.ttf")

if(NOT OUT_DIR)
  message(FATAL_ERROR "FetchFonts: OUT_DIR is not set")
endif()
if(NOT NPM)
  set(NPM npm)
endif()
file(MAKE_DIRECTORY "${OUT_DIR}")

function(has_checksum file expected result)
  set(${result} FALSE PARENT_SCOPE)
  if(EXISTS "${file}")
    file(SHA256 "${file}" actual)
    if(actual STREQUAL expected)
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

foreach(entry IN LISTS packages)
  string(REPLACE "|" ";" f "${entry}")
  list(GET f 0 name)
  list(GET f 1 version)
  list(GET f 2 tarball)
  list(GET f 3 sha)
  set(target "${OUT_DIR}/${tarball}")

  has_checksum("${target}" "${sha}" ok)
  if(NOT ok AND CACHE_DIR AND EXISTS "${CACHE_DIR}/${tarball}")
    file(COPY_FILE "${CACHE_DIR}/${tarball}" "${target}")
    has_checksum("${target}" "${sha}" ok)
  endif()
  if(NOT ok)
    execute_process(COMMAND "${NPM}" pack "${name}@${version}" --silent
                    WORKING_DIRECTORY "${OUT_DIR}" RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "FetchFonts: 'npm pack ${name}@${version}' failed (${rc}); "
                          "put ${tarball} into CACHE_DIR to build offline")
    endif()
    has_checksum("${target}" "${sha}" ok)
    if(NOT ok)
      file(REMOVE "${target}")
      message(FATAL_ERROR "FetchFonts: ${tarball} does not match its recorded sha256")
    endif()
  endif()
endforeach()

foreach(entry IN LISTS fonts)
  string(REPLACE "|" ";" f "${entry}")
  list(GET f 0 tarball)
  list(GET f 1 inner)
  list(GET f 2 out)
  set(tmp "${OUT_DIR}/extract")
  file(REMOVE_RECURSE "${tmp}")
  file(ARCHIVE_EXTRACT INPUT "${OUT_DIR}/${tarball}" DESTINATION "${tmp}" PATTERNS "${inner}")
  if(NOT EXISTS "${tmp}/${inner}")
    message(FATAL_ERROR "FetchFonts: ${inner} is missing from ${tarball}")
  endif()
  file(COPY_FILE "${tmp}/${inner}" "${OUT_DIR}/${out}" ONLY_IF_DIFFERENT)
  file(REMOVE_RECURSE "${tmp}")
endforeach()
