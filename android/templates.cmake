# The app templates Resources/Tessaro and Resources/TessaroAdMob, made by
# build-templates.sh from the app's code (template/), the reader page
# (reader/) and the PDF renderer installed by "npm ci".
file(GLOB_RECURSE TEMPLATE_INPUTS CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/template/*
    ${CMAKE_CURRENT_SOURCE_DIR}/reader/*)

set(TEMPLATES_STAMP ${CMAKE_CURRENT_BINARY_DIR}/templates.stamp)
# Without node_modules the script stops with a message that says so.
set(PDFJS_DEPENDS)
if(EXISTS ${CMAKE_SOURCE_DIR}/node_modules/pdfjs-dist/package.json)
    set(PDFJS_DEPENDS ${CMAKE_SOURCE_DIR}/node_modules/pdfjs-dist/package.json)
endif()

add_custom_command(
    OUTPUT ${TEMPLATES_STAMP}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/build-templates.sh
            ${VELLUMET_PROGRAM_DIR}/Resources ${CMAKE_CURRENT_BINARY_DIR}/templates-work
    COMMAND ${CMAKE_COMMAND} -E touch ${TEMPLATES_STAMP}
    DEPENDS ${TEMPLATE_INPUTS}
            ${CMAKE_CURRENT_SOURCE_DIR}/build-templates.sh
            ${CMAKE_SOURCE_DIR}/publish/templatekey.h
            ${PDFJS_DEPENDS}
    COMMENT "Building the app templates"
    VERBATIM)

add_custom_target(vellumet-templates ALL DEPENDS ${TEMPLATES_STAMP})
