# Tests that run the Java helper tools need the archives of the program's
# Tools folder; the signing and manifest tests of other areas also share the
# aapt-compiled app fixture of this folder.
set(VELLUMET_JAVA_TOOL_TESTS
    tools_tst_manifestjar tools_tst_keytooljar tools_tst_jarsignerjar
    toolchain_tst_findjava toolchain_tst_sdktools
    publish_tst_keytool publish_tst_manifest publish_tst_packaging publish_tst_signing
    publish_tst_toolruns)
foreach(test ${VELLUMET_JAVA_TOOL_TESTS})
    if(TARGET ${test})
        add_dependencies(${test} tool-FindJava tool-KeyTool tool-JarSigner tool-Manifest)
        get_target_property(test_sources ${test} SOURCES)
        if(NOT test_sources MATCHES "support_androidfixture")
            target_sources(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support_androidfixture.cpp)
            target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
        endif()
    endif()
endforeach()

# The signing benchmark's program (scripts/bench-signing.sh); it lives in the
# program folder because it runs the Java tools of Tools/ like the program.
add_executable(vellumet-bench-signing EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/benchsigning.cpp)
target_link_libraries(vellumet-bench-signing PRIVATE vellumetcore)
add_dependencies(vellumet-bench-signing tool-JarSigner)
