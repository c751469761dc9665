#!/usr/bin/env bash
# Builds the libFuzzer target for the archive, tag-block and genome readers (not part of the CMake build).
# Only the units the target reaches are compiled: others pull in the GUI toolkit or the scan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/fuzz}"
mkdir -p "$out"
clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/fuzz/archive_fuzz.cpp" \
  "$root"/src/base/*.cpp \
  "$root"/src/formats/{genome,pray,pray_tags,archive_remap,name_helpers,remap_file_name,wildcard}.cpp \
  "$root"/src/formats/{breed_file_name,breed_file_set}.cpp "$root"/src/formats/file_rename_table.cpp \
  -lz -o "$out/archive_fuzz"
echo "built $out/archive_fuzz"
