# The device tests run the headless front end's device commands.
if(TARGET toolchain_tst_adbtool)
    add_dependencies(toolchain_tst_adbtool vellumet-cli)
endif()
