# Sanitizer settings for the builds (which run the tests to list them) and the runs.
# Every report fails: undefined behaviour and the first race stop the process.
export CCACHE_BASEDIR="$PWD"
# These trees carry debug info, for which ccache would key every object to the folder of
# the clone: without that, a fresh clone reuses what another clone compiled. Only the
# folder named in the debug info may then be the other clone's.
export CCACHE_NOHASHDIR=1
# The test files of these trees use a precompiled header, which ccache caches only so.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
