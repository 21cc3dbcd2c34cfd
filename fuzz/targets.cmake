# The fuzz targets, one line each, read by two builds:
#   fuzz/CMakeLists.txt  - libFuzzer with clang, ASan and UBSan (scripts/fuzz)
#   fuzz/replay.cmake    - the project's own build: each harness replays its
#                          regression inputs (fuzz/regressions/NAME) and seeds
#                          as an ordinary test
#
# varnokel_fuzz_target(NAME HARNESS.cpp
#                      [LIBS library...]      libraries of the project it needs
#                      [SOURCES file.cpp...]  further sources, from the top of the repository
#                      [SEEDS dir...]         seed inputs, from the top of the repository
#                      [MAX_LEN bytes])       the largest input tried (16384 when not given)
#
# The harness (in fuzz/) defines LLVMFuzzerTestOneInput and aborts on any
# result that breaks what the reader promises.

varnokel_fuzz_target(port_file port_file.cpp LIBS astro engine
  SEEDS data/DT cli/tests/data)
varnokel_fuzz_target(settings_file settings_file_fuzz.cpp LIBS shell_rules lists engine
  SEEDS fuzz/seeds/settings_file)
# Shortcut files up to 1 MB: thousands of shortcuts in one tree.
varnokel_fuzz_target(shortcut_file shortcut_file_fuzz.cpp LIBS lists engine
  SEEDS fuzz/seeds/shortcut_file MAX_LEN 1048576)
varnokel_fuzz_target(companion_file companion_file.cpp LIBS engine
  SEEDS data/DT)
