# What `cmake --graphviz` draws of this project (scripts/architecture.sh): the program's own
# libraries and executables and the one outside library that marks a layer, Qt Widgets. Tests
# (and records_dump, which prints records for one), benchmarks, fuzzers and the libraries beneath
# them are left out.
set(GRAPHVIZ_GRAPH_NAME "Mirelta")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS
  "_tests$" "_bench$" "_fuzz$" "_dump$" "^mirelta_test_support$"
  "^Qt6::(Core|Gui|Test|Platform|moc|rcc|uic)$" "^Wrap" "^OpenGL::" "^Threads::" "^GTest::"
  "^benchmark::" "isal")
