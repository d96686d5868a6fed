# Sources that compile alone in the unity build (cmake/BuildSpeed.cmake). foundation/uuue.cpp defines a macro
# that must come before the first OpenSSL header of its translation unit. Every other source shares a batch
# with the sources of its target, so the names a source keeps to itself (anonymous namespace, static) differ
# from those of every other source of its target: a helper that two sources need is declared once in a
# header. Test sources keep everything after their includes in a namespace named after the file
# (tests/shell/test_options.cpp: shell_test_options), so that their file-local names and using-directives
# stay their own. Paths from the project root. A source added to this list compiles alone; every other source
# compiles in its target's one batch (VITREL_UNITY_BATCH_SIZE 0, the default), so a clash shows at once.
set(VITREL_UNITY_ALONE
  foundation/uuue.cpp
)
