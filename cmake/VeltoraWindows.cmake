# The 64-bit Windows module: with VELTORA_WINDOWS on, this (native) build also cross-builds the
# Windows Veltora.vst3 and harness into <build>/windows (tools/windows/build-windows.sh, after the build
# tools exist here) and CTest runs them under Wine. Off by default for a developer's own builds; CI
# (CI=true) always builds and tests it.

if("$ENV{CI}" STREQUAL "true")
  set(VELTORA_WINDOWS_DEFAULT ON)
else()
  set(VELTORA_WINDOWS_DEFAULT OFF)
endif()
option(VELTORA_WINDOWS "Also cross-build the Windows VST3 module with MinGW-w64 and test it under Wine"
       ${VELTORA_WINDOWS_DEFAULT})
if("$ENV{CI}" STREQUAL "true" AND NOT VELTORA_WINDOWS)
  message(WARNING "CI builds and tests the Windows module: VELTORA_WINDOWS is switched on")
  set(VELTORA_WINDOWS ON CACHE BOOL "" FORCE)
endif()

if(VELTORA_WINDOWS)
  set(VELTORA_WINDOWS_BUILD_DIR "${CMAKE_BINARY_DIR}/windows")
  get_property(VELTORA_TOOL_TARGETS GLOBAL PROPERTY VELTORA_BUILD_TOOLS)
  # with the tests on, the Windows build also makes the Windows unit tests (tests/WindowsTests.cmake)
  set(VELTORA_WINDOWS_BUILD_OPTIONS)
  if(VELTORA_BUILD_TESTS)
    set(VELTORA_WINDOWS_BUILD_OPTIONS --unit-tests)
  endif()
  add_custom_target(veltora_windows ALL
    COMMAND bash "${PROJECT_SOURCE_DIR}/tools/windows/build-windows.sh"
            "${CMAKE_BINARY_DIR}" "${VELTORA_WINDOWS_BUILD_DIR}" ${VELTORA_WINDOWS_BUILD_OPTIONS}
    USES_TERMINAL
    COMMENT "Cross-building the Windows module"
    VERBATIM)
  add_dependencies(veltora_windows ${VELTORA_TOOL_TARGETS})

  if(VELTORA_BUILD_TESTS)
    add_test(NAME windows_module_under_wine
      COMMAND bash "${PROJECT_SOURCE_DIR}/tools/windows/wine-test.sh"
              "${VELTORA_WINDOWS_BUILD_DIR}"
              "$<TARGET_FILE:veltora_host>"
              "${VELTORA_VST3}"
              "$<TARGET_FILE:veltora_wav_compare>"
              "${VELTORA_FACTORY_CONTENT_DIR}")
    set_tests_properties(windows_module_under_wine PROPERTIES TIMEOUT 600)
    # the editor's check installs the built asset archive into the prefix's product folder
    set_property(TEST windows_module_under_wine APPEND PROPERTY ENVIRONMENT
                 "VELTORA_ASSET_ARCHIVE=${CMAKE_BINARY_DIR}/Assets.dma")

    # the unit tests whose outcome depends on the platform, as Windows runs them
    add_test(NAME windows_unit_tests_under_wine
      COMMAND bash "${PROJECT_SOURCE_DIR}/tools/windows/wine-unit-tests.sh" "${VELTORA_WINDOWS_BUILD_DIR}")
    set_tests_properties(windows_unit_tests_under_wine PROPERTIES TIMEOUT 600)
  endif()
endif()
