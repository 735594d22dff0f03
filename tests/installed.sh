#!/usr/bin/env bash
# usage: installed.sh SOURCE_FOLDER BUILD_FOLDER [CMAKE_OPTION...]
# Installs a build, and checks that the command and the README's example work from there.
set -euo pipefail
source=$1
build=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix"
"$build/bin/ombrel-sample" "$work/library"
"$work/prefix/bin/ombrel" tree "$work/library" | grep 'Rome 2009 (13)'

# The README's one block of C++ is the example, word for word.
awk '/^```$/ { inside = 0 } inside; /^```cpp$/ { inside = 1 }' "$source/README.md" | diff - "$source/examples/embed/Main.cpp"
cmake -S "$source/examples/embed" -B "$work/example" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" "$@"
cmake --build "$work/example"
"$work/example/embed" "$work/library" | grep -x 'Rome 2009: 13'
