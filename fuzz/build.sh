#!/usr/bin/env bash
# Builds the libFuzzer target for the archive, tag-block and genome readers (not part of the CMake build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/fuzz}"
mkdir -p "$out"
clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/fuzz/archive_fuzz.cpp" \
  "$root"/src/base/*.cpp "$root"/src/formats/*.cpp "$root"/src/records/*.cpp \
  -lz -o "$out/archive_fuzz"
echo "built $out/archive_fuzz"
