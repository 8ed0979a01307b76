# Tests of the app templates. The template descriptors' test reads the
# shipped templates, so they are built first.
if(TARGET publish_tst_appresource)
    add_dependencies(publish_tst_appresource vellumet-templates)
endif()

# A magazine package put together by hand from each shipped template and
# checked with the Android tools.
set(ANDROID_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME android_template_apk_plain_pictures
    COMMAND ${ANDROID_TEST_DIR}/check-apk.sh ${VELLUMET_PROGRAM_DIR}/Resources/Tessaro pictures plain)
add_test(NAME android_template_apk_ads_pdf
    COMMAND ${ANDROID_TEST_DIR}/check-apk.sh ${VELLUMET_PROGRAM_DIR}/Resources/TessaroAdMob pdf ads)
add_test(NAME android_dexcheck_catches_faults COMMAND ${ANDROID_TEST_DIR}/check-dexcheck.sh)
set_tests_properties(android_template_apk_plain_pictures android_template_apk_ads_pdf
    android_dexcheck_catches_faults PROPERTIES TIMEOUT 600)
