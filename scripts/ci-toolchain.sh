# Sourced by scripts/build-ci: the compiler, debug info and linker of CI's
# sanitized build. Line tables are all the sanitizers' reports
# need, and lld links in half the time of the default linker; on a 2-core
# runner the two save minutes.
# shellcheck shell=bash
export CC=clang CXX=clang++
ci_toolchain_flags=(
  -DCMAKE_CXX_COMPILER=clang++
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
  -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
  -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld
)
