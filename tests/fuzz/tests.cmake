# Fuzz targets: each fuzz_<name>.cpp defines LLVMFuzzerTestOneInput for one
# reader. Every build replays the inputs of corpus/<name>/ through it as a
# test; a clang build with VELLUMET_FUZZ (scripts/fuzz.sh) also links it
# with libFuzzer as fuzz-<name>.
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
foreach(source ${FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" name ${name})
    add_executable(fuzz-replay-${name} ${source} ${CMAKE_CURRENT_LIST_DIR}/fuzzinput.cpp
        ${CMAKE_CURRENT_LIST_DIR}/replaymain.cpp)
    target_link_libraries(fuzz-replay-${name} PRIVATE vellumetcore)
    set_target_properties(fuzz-replay-${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
    add_test(NAME fuzz_replay_${name}
        COMMAND fuzz-replay-${name} ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
    set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 300)
    if(VELLUMET_FUZZ)
        add_executable(fuzz-${name} EXCLUDE_FROM_ALL ${source}
            ${CMAKE_CURRENT_LIST_DIR}/fuzzinput.cpp)
        target_link_libraries(fuzz-${name} PRIVATE vellumetcore)
        target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
        set_target_properties(fuzz-${name} PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
    endif()
endforeach()
