# Build helpers shared by every deliverable.
#
# The output tree is laid out like an installation:
#   ${MVK_PROGRAM_DIR}  program folder: deliverables, their language modules, the platform libraries
#   ${MVK_COMMON_DIR}   shared files of the installation ("Common Files")
set(MVK_INSTALL_ROOT "${CMAKE_BINARY_DIR}/install")
set(MVK_PROGRAM_DIR "${MVK_INSTALL_ROOT}/Programs")
set(MVK_COMMON_DIR "${MVK_INSTALL_ROOT}/Common Files")
file(MAKE_DIRECTORY "${MVK_PROGRAM_DIR}" "${MVK_COMMON_DIR}")

# Shared libraries bind their own symbols to themselves, so a copy of the module convention inside a
# deliverable never resolves to another deliverable's copy.
set(MVK_SHARED_LINK_OPTIONS -Wl,-Bsymbolic -Wl,--no-undefined)
if(MVK_FUZZ)
  # clang's sanitizer and coverage runtimes live in the program, not in each library.
  set(MVK_SHARED_LINK_OPTIONS -Wl,-Bsymbolic)
endif()

function(mvk_output_in_program_dir target)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${MVK_PROGRAM_DIR}"
    RUNTIME_OUTPUT_DIRECTORY "${MVK_PROGRAM_DIR}"
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
endfunction()

# A deliverable: SHARED, MODULE or EXECUTABLE, named as the installation names its file
# (Toolshelf.so, not libToolshelf.so).
function(mvk_add_deliverable target kind)
  if(kind STREQUAL "EXECUTABLE")
    add_executable(${target} ${ARGN})
  else()
    add_library(${target} ${kind} ${ARGN})
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${target}")
    target_link_options(${target} PRIVATE ${MVK_SHARED_LINK_OPTIONS})
  endif()
  mvk_output_in_program_dir(${target})
endfunction()

# A platform library: shared, its include/ folder public, linked and placed like a deliverable.
# INSTALLED_NAME: the file carries the name the installation gives it (Addrex.so), as a deliverable's
# does; without it the usual library name (libmvkos.so).
function(mvk_add_platform_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "INSTALLED_NAME" "" "")
  if(arg_INSTALLED_NAME)
    mvk_add_deliverable(${target} SHARED ${arg_UNPARSED_ARGUMENTS})
  else()
    add_library(${target} SHARED ${arg_UNPARSED_ARGUMENTS})
    target_link_options(${target} PRIVATE ${MVK_SHARED_LINK_OPTIONS})
    mvk_output_in_program_dir(${target})
  endif()
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include")
endfunction()

# Links the module convention (loader, language modules, registry environment) into a deliverable as
# its own private copy. Toolshelf exports the convention; every other deliverable keeps it hidden and
# exports only the plain functions setRegCompany and initLanguage (ConventionExports.cpp, compiled
# into the deliverable itself); a deliverable with a changeLanguage of its own exports that too.
function(mvk_link_convention target)
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/toolshelf/convention/exports/ConventionExports.cpp")
  target_link_libraries(${target} PRIVATE mvkconvention)
  target_link_options(${target} PRIVATE "-Wl,--exclude-libs,libmvkconvention.a")
endfunction()

# Language modules of a deliverable: one per source file <lang>.rc in the given folder, compiled by
# the resource compiler into <stem>.<lang> beside the deliverable (or into the folder given last).
# JOIN <file>: resources every language carries (dialogs without texts, pictures) are appended to each
# source; the joined source and the pictures of both folders lie in the build tree.
function(mvk_add_language_modules target stem folder)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "JOIN" "")
  set(output_dir "${MVK_PROGRAM_DIR}")
  if(arg_UNPARSED_ARGUMENTS)
    list(GET arg_UNPARSED_ARGUMENTS 0 output_dir)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.rc")
  # Pictures the sources name (BITMAP, ICON, CURSOR) lie beside them.
  file(GLOB pictures CONFIGURE_DEPENDS "${folder}/*.bmp" "${folder}/*.png" "${folder}/*.ico" "${folder}/*.cur")
  if(arg_JOIN)
    get_filename_component(join_folder "${arg_JOIN}" DIRECTORY)
    file(GLOB join_pictures CONFIGURE_DEPENDS "${join_folder}/*.bmp" "${join_folder}/*.png" "${join_folder}/*.ico"
         "${join_folder}/*.cur")
    set(joined_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_joined")
    set(copied)
    foreach(picture IN LISTS pictures join_pictures)
      get_filename_component(name "${picture}" NAME)
      configure_file("${picture}" "${joined_dir}/${name}" COPYONLY)
      list(APPEND copied "${joined_dir}/${name}")
    endforeach()
    set(pictures ${copied})
  endif()
  set(outputs)
  foreach(src IN LISTS sources)
    get_filename_component(lang "${src}" NAME_WE)
    if(arg_JOIN)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${src}" "${arg_JOIN}")
      file(READ "${src}" own_text)
      file(READ "${arg_JOIN}" join_text)
      file(GENERATE OUTPUT "${joined_dir}/${lang}.rc" CONTENT "${own_text}\n${join_text}")
      set(src "${joined_dir}/${lang}.rc")
    endif()
    set(out "${output_dir}/${stem}.${lang}")
    add_custom_command(OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
      COMMAND mvkrc "${src}" "${out}"
      DEPENDS mvkrc "${src}" ${pictures}
      COMMENT "Language module ${stem}.${lang}")
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${target}_lang ALL DEPENDS ${outputs})
  add_dependencies(${target} ${target}_lang)
endfunction()

# Language modules of a CAD module: each <lang>.rc of the module's folder followed by the framework's
# dialog templates of that language (cadframework/lang/<lang>.rc, else its de.rc), compiled into
# <stem>.<lang> in the output folder. The joined source and the module's pictures lie in the build tree.
function(mvk_add_cad_module_language_modules target stem folder output_dir)
  set(framework_dir "${PROJECT_SOURCE_DIR}/cadframework/lang")
  set(joined_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_lang")
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.rc")
  # The framework's pictures first: a module's picture of the same name takes its place.
  file(GLOB framework_pictures CONFIGURE_DEPENDS "${framework_dir}/*.bmp" "${framework_dir}/*.png"
       "${framework_dir}/*.ico" "${framework_dir}/*.cur")
  file(GLOB pictures CONFIGURE_DEPENDS "${folder}/*.bmp" "${folder}/*.png" "${folder}/*.ico" "${folder}/*.cur")
  set(copied)
  foreach(picture IN LISTS framework_pictures pictures)
    get_filename_component(name "${picture}" NAME)
    configure_file("${picture}" "${joined_dir}/${name}" COPYONLY)
    list(APPEND copied "${joined_dir}/${name}")
  endforeach()
  set(outputs)
  foreach(src IN LISTS sources)
    get_filename_component(lang "${src}" NAME_WE)
    set(framework "${framework_dir}/${lang}.rc")
    if(NOT EXISTS "${framework}")
      set(framework "${framework_dir}/de.rc")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${src}" "${framework}")
    file(READ "${src}" module_text)
    file(READ "${framework}" framework_text)
    file(GENERATE OUTPUT "${joined_dir}/${lang}.rc" CONTENT "${module_text}\n${framework_text}")
    set(out "${output_dir}/${stem}.${lang}")
    add_custom_command(OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
      COMMAND mvkrc "${joined_dir}/${lang}.rc" "${out}"
      DEPENDS mvkrc "${joined_dir}/${lang}.rc" ${copied}
      COMMENT "Language module ${stem}.${lang}")
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${target}_lang ALL DEPENDS ${outputs})
  add_dependencies(${target} ${target}_lang)
endfunction()

# Resources a deliverable carries itself (exported as "mvkResourceImage"): the source file is
# compiled by the resource compiler into a C++ source that becomes part of the target.
function(mvk_add_own_resources target source)
  get_filename_component(name "${source}" NAME_WE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_resources.cpp")
  # Pictures the source names lie beside it.
  get_filename_component(folder "${source}" DIRECTORY)
  file(GLOB pictures CONFIGURE_DEPENDS "${folder}/*.bmp" "${folder}/*.png" "${folder}/*.ico" "${folder}/*.cur")
  add_custom_command(OUTPUT "${out}"
    COMMAND mvkrc --cpp "${source}" "${out}"
    DEPENDS mvkrc "${source}" ${pictures}
    COMMENT "Own resources of ${target}")
  target_sources(${target} PRIVATE "${out}")
endfunction()

# Registers a GoogleTest executable with CTest. Its cases run many to a process: SHARDS entries
# "<target>/<k>", each one GoogleTest shard run by tools/gtest-shard.py, which names a case that
# crashes or hangs and runs the shard's other cases again (XML results in build/test-results). A test
# suite whose name ends in "Isolated" needs a process of its own: each of its cases is an entry of its
# own, named as the case (found in the sources given when the executable is registered).
function(mvk_register_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "")
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  # Test sources of one executable share most of their headers and template instances (the test
  # framework's, the standard library's): 32 to a batch compiles about a quarter less than 16.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${MVK_TEST_UNITY_BATCH_SIZE})
  if(MVK_SANITIZE)
    # Test sources are mostly assertion macros whose code the optimiser takes long over and which run
    # once; the code under test is compiled with the build's level. The undefined-behaviour checks on
    # every pointer use (null, alignment, dynamic type) take over a third of the compile time of a test
    # source: a test's own null dereference still stops it (address checks), the code under test keeps
    # them all.
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=vptr,alignment,null)
  endif()
  set(environment "LANG=de_DE.UTF-8;MVK_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry")
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${target}/${index}
             COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/gtest-shard.py" $<TARGET_FILE:${target}>
                     ${index} ${arg_SHARDS} "${CMAKE_BINARY_DIR}/test-results"
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${target}/${index} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 3000
                                                       LABELS shared)
  endforeach()
  # Only an executable whose sources declare such a suite is listed after linking.
  get_target_property(sources ${target} SOURCES)
  set(isolated FALSE)
  foreach(source IN LISTS sources)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(source MATCHES "\\.cpp$" AND EXISTS "${source}")
      file(STRINGS "${source}" declared REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\( *[A-Za-z0-9_]*Isolated *,")
      if(declared)
        set(isolated TRUE)
      endif()
    endif()
  endforeach()
  if(isolated)
    include(GoogleTest)
    gtest_discover_tests(${target} TEST_FILTER "*Isolated.*:*Isolated/*"
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
      PROPERTIES ENVIRONMENT "${environment}" LABELS isolated
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Tests of a deliverable: every *.cpp in its tests/ folder (or the FOLDER given) forms one GoogleTest
# executable, run in SHARDS processes (mvk_register_gtest).
function(mvk_add_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER;SHARDS" "")
  if(NOT arg_FOLDER)
    set(arg_FOLDER tests)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${arg_FOLDER}/*.cpp")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main ${arg_UNPARSED_ARGUMENTS})
  target_compile_definitions(${target} PRIVATE
    MVK_PROGRAM_DIR="${MVK_PROGRAM_DIR}"
    MVK_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  mvk_output_in_program_dir(${target})
  mvk_register_gtest(${target} SHARDS ${arg_SHARDS})
endfunction()

# Links the settings service into a CAD module as its own private copy: its tables and its module-wide
# service pointer stay the module's, while the drawing's dictionaries are shared.
function(mvk_link_settings target)
  target_link_libraries(${target} PRIVATE mvkvars)
  target_link_options(${target} PRIVATE "-Wl,--exclude-libs,libmvkvars.a")
endfunction()

# The libraries of the window layer: an engine links none of them, directly or through a library it
# links (a static library's links reach whoever links it).
set(MVK_WINDOW_LIBRARIES mvkui mvkuix11 mvkchartkit Skinkit100x32 mvkhtmlhelp Gridkit)

# Fails the configuration when the engine library names a window library among its own links.
function(mvk_check_engine_links engine)
  get_target_property(links ${engine} LINK_LIBRARIES)
  foreach(library IN LISTS links)
    if(library IN_LIST MVK_WINDOW_LIBRARIES OR library MATCHES "windows$")
      message(FATAL_ERROR "${engine} links ${library}: an engine links no window library")
    endif()
  endforeach()
endfunction()

# Test <name>: the engine library names no symbol that a window library exports or that the module's
# windows library defines (tools/check-engine-links.sh), so its code calls no window.
function(mvk_add_engine_link_test name engine windows)
  set(libraries)
  foreach(library IN LISTS MVK_WINDOW_LIBRARIES)
    if(TARGET ${library})
      list(APPEND libraries "$<TARGET_FILE:${library}>")
    endif()
  endforeach()
  add_test(NAME ${name}
           COMMAND sh "${PROJECT_SOURCE_DIR}/tools/check-engine-links.sh" "$<TARGET_FILE:${engine}>"
                   "$<TARGET_FILE:${windows}>" ${libraries})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
