# Not a test: the PDF renderers' timings (scripts/bench-pdf.sh runs it).
add_executable(vellumet-bench-pdf ${CMAKE_CURRENT_LIST_DIR}/bench_pdfrender.cpp)
target_include_directories(vellumet-bench-pdf PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vellumet-bench-pdf PRIVATE vellumetcore)
set_target_properties(vellumet-bench-pdf PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLUMET_PROGRAM_DIR})
