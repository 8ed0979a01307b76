# End-to-end: whole apps built by the headless front end from generated
# magazines.

# The fixture magazines as a program of their own, for scripts such as the
# build benchmark and the reader run below.
add_executable(vellumet-fixture ${CMAKE_CURRENT_LIST_DIR}/fixturemain.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/support_fixture.cpp)
target_link_libraries(vellumet-fixture PRIVATE Qt6::Gui)
set_target_properties(vellumet-fixture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

if(TARGET e2e_tst_clibuild)
    add_dependencies(e2e_tst_clibuild vellumet-cli)
endif()

# The reader's browser suite on the assets of an app built from the full
# fixture: unzipped and served on loopback.
add_test(NAME e2e_reader_on_built_app
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/reader-on-built-app.sh
            $<TARGET_FILE:vellumet-cli> $<TARGET_FILE:vellumet-fixture>)
set_tests_properties(e2e_reader_on_built_app PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 900)

# The desktop preview of the full fixture, opened by the browser suite.
add_test(NAME e2e_preview_in_browser
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/preview-in-browser.sh
            $<TARGET_FILE:vellumet-cli> $<TARGET_FILE:vellumet-fixture>)
set_tests_properties(e2e_preview_in_browser PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 900)

if(TARGET e2e_tst_projectpackage)
    add_dependencies(e2e_tst_projectpackage vellumet-cli)
endif()
