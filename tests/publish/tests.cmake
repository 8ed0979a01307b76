# Not a test: prints how long page thumbnails take, for the speed goal of the
# page-asset step. Run it from the build folder's tests/ directory.
add_executable(vellumet-bench-thumbnail ${CMAKE_CURRENT_LIST_DIR}/bench_thumbnail.cpp)
target_link_libraries(vellumet-bench-thumbnail PRIVATE vellumetcore)
set_target_properties(vellumet-bench-thumbnail PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# The store check reads the shipped template's manifest.
if(TARGET publish_tst_storecheck)
    add_dependencies(publish_tst_storecheck vellumet-templates)
endif()
