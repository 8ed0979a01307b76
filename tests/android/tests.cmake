# Tests of the app templates. The template descriptors' test reads the
# shipped templates, so they are built first.
if(TARGET publish_tst_appresource)
    add_dependencies(publish_tst_appresource vellumet-templates)
endif()
