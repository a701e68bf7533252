# The Windows unit tests: the tests whose outcome depends on the platform's file system (folders and
# file rules, model and preset files, model references made relative, file-name checks, the column
# browser's path cutting), cross-built into veltora_windows_tests.exe by the Windows build and run
# under Wine by CTest (windows_unit_tests_under_wine, tools/windows/wine-unit-tests.sh).
#
# A test file joins it by being named in VELTORA_WINDOWS_TEST_SOURCES below; it then runs on both
# platforms, so it may use nothing that exists on Linux only (named pipes, rlimits, X11): guard such
# tests with `#if JUCE_LINUX || JUCE_MAC || JUCE_BSD`. The program links the cross build's product
# library as the module does (JUCE is not compiled again) and GoogleTest built here from Debian's
# sources (package googletest), as Debian ships no GoogleTest for MinGW.

set(VELTORA_WINDOWS_TEST_SOURCES
  support/TestMain.cpp
  engine/storage/AppDataFolderTest.cpp
  engine/storage/PathPiecesTest.cpp
  engine/storage/SafeFileWriterTest.cpp
  engine/storage/UserModelFilesTest.cpp
  engine/storage/WindowsFileNamesTest.cpp
  engine/presets/PresetLibraryTest.cpp
  engine/processor/HostStateTest.cpp
  engine/processor/ModelReferenceTest.cpp
  engine/processor/StateFilesTest.cpp
  widgets/DMFileBrowserTest.cpp
  support/GuiTestHelpers.cpp
  support/OpenedWindowsPaths.cpp)

set(VELTORA_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest's sources (Debian package googletest)")
if(NOT EXISTS "${VELTORA_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources at VELTORA_GOOGLETEST_SOURCE='${VELTORA_GOOGLETEST_SOURCE}' "
                      "(apt-get install googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${VELTORA_GOOGLETEST_SOURCE}/googletest" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

list(TRANSFORM VELTORA_WINDOWS_TEST_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
add_executable(veltora_windows_tests ${VELTORA_WINDOWS_TEST_SOURCES})
target_link_libraries(veltora_windows_tests PRIVATE veltora_all gtest)
target_include_directories(veltora_windows_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
# snapshots would go beside the build; no test of this program writes one
target_compile_definitions(veltora_windows_tests PRIVATE VELTORA_BUILD_DIR="${CMAKE_BINARY_DIR}")
# The files the native build wrote and the sources' own fixtures, as the program opens them under
# Wine: on drive Z:, which every prefix that wineboot makes maps to the Linux root ('/' is read as '\').
if(NOT DEFINED VELTORA_HOST_FACTORY_CONTENT_DIR)
  message(FATAL_ERROR "${VELTORA_HOST_TOOLS} names no factory content: rebuild the native tree")
endif()
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/engine/processor/ModelReferenceTest.cpp" PROPERTIES
  COMPILE_DEFINITIONS "VELTORA_FACTORY_CONTENT_DIR=\"Z:${VELTORA_HOST_FACTORY_CONTENT_DIR}\";VELTORA_FUZZ_CORPUS_DIR=\"Z:${CMAKE_CURRENT_LIST_DIR}/fuzzcorpus\"")
# the product library's precompiled JUCE headers serve the tests too (same definitions and options)
target_precompile_headers(veltora_windows_tests REUSE_FROM veltora)
add_dependencies(veltora_cross_deliverables veltora_windows_tests)
