# Helpers shared by the folder CMakeLists files.

# Precompiled Qt headers (cmake/scadapch.h): parsing them was most of a
# typical compile. Two carriers, each compiled once and reused by every target
# of its kind, since the libraries carry the fuzzer's coverage flag and the
# tests do not; a reuse needs the same flags, while extra definitions (the
# QT_*_LIB macros, TEST_DATA_DIR) are allowed.
option(SCADA_PCH "Precompile the common Qt headers" ON)
set(SCADA_PCH_MIN_SOURCES 3)
if(SCADA_PCH)
  set(_pch_header "${CMAKE_CURRENT_LIST_DIR}/scadapch.h")
  set(_pch_source "${CMAKE_BINARY_DIR}/scadapch.cpp")
  file(WRITE "${_pch_source}" "// carrier of the precompiled Qt headers\n")
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Sql)
  foreach(_carrier ScadaLibraryPch ScadaTestPch)
    add_library(${_carrier} OBJECT "${_pch_source}")
    # Qt's include folders without its QT_*_LIB definitions: a definition on
    # the carrier's command line stays defined in every source that reuses the
    # header, and QtTest picks its application class by them.
    foreach(_module Core Gui Widgets Network Sql)
      target_include_directories(${_carrier} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt5::${_module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_compile_definitions(${_carrier} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    set_target_properties(${_carrier} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_precompile_headers(${_carrier} PRIVATE "${_pch_header}")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # no time stamp in the header, so a compiler cache can reuse objects
      target_compile_options(${_carrier} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endforeach()
  if(SCADA_FUZZ)
    target_compile_options(ScadaLibraryPch PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endif()

# scada_use_pch(TARGET CARRIER): TARGET compiles with CARRIER's precompiled
# header when it has enough sources to gain from it.
function(scada_use_pch target carrier)
  if(NOT SCADA_PCH)
    return()
  endif()
  get_target_property(_srcs ${target} SOURCES)
  list(FILTER _srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH _srcs _count)
  if(_count GREATER_EQUAL ${SCADA_PCH_MIN_SOURCES} OR carrier STREQUAL "ScadaTestPch")
    target_precompile_headers(${target} REUSE_FROM ${carrier})
  endif()
endfunction()

# scada_library(NAME [SHARED|SHARED_ONLY] LIBS ... EXCLUDE ...): a library from
# every source under the calling folder (sub-folders included), so adding a
# class needs no edit here.
#
# Plain: a static library. SHARED: the sources compile once, position
# independent, into the static NAME that the programs link and into
# NAMEShared, the shared form for the IDE host's process, where the host and
# every plug-in must see one copy of each class (one meta-object, one
# singleton). SHARED_ONLY: just the shared library NAME. The shared forms link
# the shared form of each of LIBS that has one.
function(scada_library name)
  cmake_parse_arguments(ARG "SHARED;SHARED_ONLY" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.ui"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    return() # a folder of the layout becomes a target once it has code
  endif()
  set(shared_libs "")
  foreach(lib IN LISTS ARG_LIBS)
    if(TARGET ${lib}Shared)
      list(APPEND shared_libs ${lib}Shared)
    else()
      list(APPEND shared_libs ${lib})
    endif()
  endforeach()
  if(ARG_SHARED)
    set(compiled ${name}Objects)
    add_library(${compiled} OBJECT ${srcs})
    set_target_properties(${compiled} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${compiled} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    # Usage requirements only: an object library links nothing.
    target_link_libraries(${compiled} PUBLIC ${ARG_LIBS})
    add_library(${name} STATIC $<TARGET_OBJECTS:${compiled}>)
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    add_library(${name}Shared SHARED $<TARGET_OBJECTS:${compiled}>)
    target_include_directories(${name}Shared PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name}Shared PUBLIC ${shared_libs})
  elseif(ARG_SHARED_ONLY)
    set(compiled ${name})
    add_library(${name} SHARED ${srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${shared_libs})
  else()
    set(compiled ${name})
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(SCADA_FUZZ)
    # Coverage for libFuzzer; only fuzz targets link its main, so tests and
    # programs link the same objects.
    target_compile_options(${compiled} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  scada_use_pch(${compiled} ScadaLibraryPch)
endfunction()

# Sanitizer settings for every process a test starts (tests, their peers, the
# fuzz runs): one place, also written to <build>/sanitizer-env.sh for scripts.
set(SCADA_SANITIZER_ENV "")
if(SCADA_SANITIZE)
  set(SCADA_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    # On xcb every widget window is a GL-capable surface, so Qt's GLX
    # integration loads Mesa's DRI driver (with libdrm, libpciaccess,
    # libsensors) to choose its visual, and Mesa unloads them again when the
    # display closes at exit, before the leak check: whatever they leave
    # behind, depending on the machine's devices and driver, is reported from
    # an unloaded module that no suppression can name. The windows under test
    # draw with the raster engine and need no OpenGL.
    "QT_XCB_GL_INTEGRATION=none")
endif()
set(_env_script "# Generated by CMake: the sanitizer settings the tests run with.\n")
foreach(kv IN LISTS SCADA_SANITIZER_ENV)
  string(APPEND _env_script "export ${kv}\n")
endforeach()
file(WRITE "${CMAKE_BINARY_DIR}/sanitizer-env.sh" "${_env_script}")

# Every test program's bound, seconds: it only catches a hang.
set(SCADA_TEST_TIMEOUT 600)

# scada_add_test(NAME [TIMEOUT s] [ENVIRONMENT k=v ...] COMMAND ...): COMMAND
# registered with CTest under tests/support/testsandbox: a TMPDIR of its own,
# so no test meets the machine's shared-memory keys, and what it left running
# or left in the kernel is gone when it ends, however it ends. The one bound
# (default SCADA_TEST_TIMEOUT) is CTest's TIMEOUT and the sandbox's, which
# ends a hung test with SIGTERM shortly before CTest would, so QtTest names
# the function, however late it started; QtTest's own bound for one function
# is a minute under it.
function(scada_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT;COMMAND" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${SCADA_TEST_TIMEOUT})
  endif()
  math(EXPR function_timeout "${ARG_TIMEOUT} - 60")
  add_test(NAME ${name} COMMAND "$<TARGET_FILE:testsandbox>" --timeout ${ARG_TIMEOUT} ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  set_property(TEST ${name} PROPERTY ENVIRONMENT ${ARG_ENVIRONMENT} "QTEST_FUNCTION_TIMEOUT=${function_timeout}000"
    ${SCADA_SANITIZER_ENV})
endfunction()

# scada_test(NAME SOURCES ... LIBS ...): a QtTest program registered with CTest.
function(scada_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  foreach(src IN LISTS ARG_SOURCES)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
      # Fail loudly: a warning would let CI pass with one test program fewer.
      message(FATAL_ERROR "${name}: ${src} is missing")
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ScadaTestSupport ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data" SCADA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  scada_use_pch(${name} ScadaTestPch)
  scada_add_test(${name} ENVIRONMENT QT_QPA_PLATFORM=offscreen COMMAND $<TARGET_FILE:${name}>)
endfunction()

# scada_screenshot_test(TARGET [NAME test] [ARGS ...] [SCREEN WxHxD] [TIMEOUT s]
#                        [LOCK resource] [REPLACES_OFFSCREEN]): the test program run
# again under Xvfb, where it saves its screenshots. REPLACES_OFFSCREEN disables
# the offscreen run when the Xvfb one covers every test function.
function(scada_screenshot_test target)
  cmake_parse_arguments(ARG "REPLACES_OFFSCREEN" "NAME;SCREEN;TIMEOUT;LOCK" "ARGS" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  if(NOT ARG_NAME)
    set(ARG_NAME ${target}_screenshots)
  endif()
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1280x800x24)
  endif()
  if(ARG_REPLACES_OFFSCREEN)
    set_tests_properties(${target} PROPERTIES DISABLED TRUE)
  endif()
  # the sanitized build's settings (leak suppressions) hold here too
  scada_add_test(${ARG_NAME} TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=xcb
    COMMAND ${XVFB_RUN} -a -s "-screen 0 ${ARG_SCREEN}" $<TARGET_FILE:${target}> ${ARG_ARGS})
  if(ARG_LOCK)
    set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK ${ARG_LOCK})
  endif()
endfunction()

# scada_program(NAME SOURCES ... LIBS ...): a deliverable program. Every program
# lands in <build>/bin, so the server finds its drivers beside itself and tests
# start them from one place (SCADA_BIN_DIR).
set(SCADA_BIN_DIR "${CMAKE_BINARY_DIR}/bin" CACHE INTERNAL "")
function(scada_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${SCADA_BIN_DIR}")
endfunction()
