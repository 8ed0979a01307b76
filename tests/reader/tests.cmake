# The reader web app in headless chromium, driven by playwright-core from the
# repository's node_modules (npm ci at the root installs it). Screenshots of
# the cover, a page with objects, a PDF page and the search results land in
# <build>/reader-screens.
find_program(NODE_EXECUTABLE NAMES node nodejs)
if(NOT NODE_EXECUTABLE)
    set(NODE_EXECUTABLE node)
endif()

set(READER_SCREENS ${CMAKE_BINARY_DIR}/reader-screens)

add_test(NAME reader_browser
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/reader.test.mjs --out ${READER_SCREENS})
# Also the check the build runs on an unpacked package (--staging <folder>);
# here on a sample folder of its own.
add_test(NAME reader_staging
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/staging.test.mjs --out ${READER_SCREENS})
set_tests_properties(reader_browser reader_staging PROPERTIES
    TIMEOUT 900
    LABELS browser)
# Phone and tablet sizes with touch; screenshots of every screen at each size.
add_test(NAME reader_sizes
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/sizes.test.mjs --out ${READER_SCREENS})
set_tests_properties(reader_sizes PROPERTIES
    TIMEOUT 900
    LABELS browser)

# The reader's screens for the magazine of the settings-tab screenshots, beside
# them in <build>/ui-screens, drawn with the same cover picture.
add_test(NAME reader_settings_screens
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/settings_screens.mjs
        --out ${CMAKE_BINARY_DIR}/ui-screens --cover ${CMAKE_BINARY_DIR}/ui-screens/settings-cover.png)
set_tests_properties(reader_settings_screens PROPERTIES
    TIMEOUT 300
    LABELS browser
    FIXTURES_REQUIRED settings-cover)
