# Screenshots of the windows on a virtual X display, at two screen sizes.
# They are written to build/ui-screens/ for a person to look at.
add_executable(ui_screens ${CMAKE_CURRENT_LIST_DIR}/screens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support_dialogs.cpp)
target_link_libraries(ui_screens PRIVATE vellumetui Qt6::Test)
target_include_directories(ui_screens PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(ui_screens PRIVATE VELLUMET_BINARY_DIR="${CMAKE_BINARY_DIR}")
set_target_properties(ui_screens PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLUMET_PROGRAM_DIR})
add_dependencies(ui_screens vellumet-resources)
foreach(size 1366x768 1920x1080)
    add_test(NAME ui_screens_${size}
        COMMAND xvfb-run -a -s "-screen 0 ${size}x24" $<TARGET_FILE:ui_screens>)
    set_tests_properties(ui_screens_${size} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb"
        RESOURCE_LOCK ui-screens
        TIMEOUT 300)
endforeach()
# Its cover picture is drawn again by the reader beside the settings screenshots.
set_tests_properties(ui_screens_1366x768 PROPERTIES FIXTURES_SETUP settings-cover)

# The language-file test writes language files beside its program: it gets a
# program folder of its own.
set_target_properties(ui_tst_formfiles PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/formfiles-test)

# The page-list benchmark (scripts/bench-pagelist.sh): a program, not a test.
add_executable(bench_pagelist ${CMAKE_CURRENT_LIST_DIR}/bench_pagelist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support_dialogs.cpp)
target_link_libraries(bench_pagelist PRIVATE vellumetui Qt6::Test)
target_include_directories(bench_pagelist PRIVATE ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(bench_pagelist PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLUMET_PROGRAM_DIR})
