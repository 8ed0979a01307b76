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

# The page editor animates GIFs made by the model tests' helper.
target_sources(ui_tst_pageeditor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../model/support_gif.cpp)

# The object-drag benchmark (scripts/bench-pageeditor.sh): a program, not a test.
add_executable(bench_pageeditor ${CMAKE_CURRENT_LIST_DIR}/bench_pageeditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support_dialogs.cpp)
target_link_libraries(bench_pageeditor PRIVATE vellumetui Qt6::Test)
target_include_directories(bench_pageeditor PRIVATE ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(bench_pageeditor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLUMET_PROGRAM_DIR})
add_dependencies(bench_pageeditor vellumet-resources)

# A magazine drawn in the page editor, built and opened in the reader.
add_executable(editor_magazine ${CMAKE_CURRENT_LIST_DIR}/editor_magazine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support_dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../model/support_gif.cpp)
target_link_libraries(editor_magazine PRIVATE vellumetui Qt6::Test)
set_target_properties(editor_magazine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLUMET_PROGRAM_DIR})
add_dependencies(editor_magazine vellumet-resources vellumet-cli)
add_test(NAME ui_editor_objects_in_reader
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/editor-on-built-app.sh
            $<TARGET_FILE:editor_magazine> $<TARGET_FILE:vellumet-cli>)
set_tests_properties(ui_editor_objects_in_reader PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 900)

# The wizard's test makes keys and builds whole apps.
add_dependencies(ui_tst_publishwizard vellumet-templates tool-KeyTool tool-JarSigner)
