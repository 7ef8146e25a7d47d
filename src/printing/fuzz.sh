#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of the template loader and the expression language.
#   bash src/printing/fuzz.sh [seconds per target]    (default 120)
# Corpora and crash files go to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/../.."
secs=${1:-120}
# fontconfig keeps a few allocations until exit: not ours to report.
export ASAN_OPTIONS=detect_leaks=0
out=build-fuzz
mkdir -p "$out/corpus_lrf" "$out/corpus_expr"
cp -n templates/*.lrf "$out/corpus_lrf/" 2>/dev/null || true
printf '%s' '[frDBDataSet1."db" * 2 #N0.00] [IF(x > 1, "a", [b])] [SUM([db])]' >"$out/corpus_expr/seed1"
# The engine's sources are built instrumented; the rest (datasets, settings, messages) comes from the
# ordinary build of the program in build-print/ (or VP_BUILD_DIR).
build=${VP_BUILD_DIR:-build-print}
cmake --build "$build" -j2 --target vp_app vp_db >/dev/null
flags="-g -O1 -std=c++20 -fPIC -fsanitize=fuzzer,address,undefined -Isrc $(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets Qt6Sql Qt6PrintSupport)"
libs="$build/src/app/libvp_app.a $build/src/db/libvp_db.a $(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets Qt6Sql Qt6PrintSupport Qt6Network Qt6Svg libsodium openssl) -lmariadb"
engine="src/printing/lrf.cpp src/printing/expr.cpp src/printing/engine.cpp src/printing/paintkit.cpp src/printing/printer.cpp"
clang++ $flags src/printing/fuzz_expr.cpp $engine -o "$out/fuzz_expr" $libs
clang++ $flags src/printing/fuzz_lrf.cpp $engine -o "$out/fuzz_lrf" $libs
"$out/fuzz_expr" -max_total_time="$secs" -max_len=4096 -detect_leaks=0 -artifact_prefix="$out/" "$out/corpus_expr"
"$out/fuzz_lrf" -max_total_time="$secs" -max_len=65536 -rss_limit_mb=2048 -detect_leaks=0 -artifact_prefix="$out/" "$out/corpus_lrf"
