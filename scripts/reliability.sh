#!/usr/bin/env bash
# Reliability checks, in three stages (all by default; name stages to run fewer,
# e.g. `scripts/reliability.sh 2 3`):
#   1  the whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#      (build-asan); any finding fails
#   2  every libFuzzer target (build-fuzz, clang) for FUZZ_SECONDS each, on a scratch
#      copy of its committed corpus; a crash, leak, timeout or broken rule fails
#   3  the soak run: the host, headless, for SOAK_FRAMES frames of the fixture game
#      under a storm of lifecycle and channel events (ordinary optimised build)
# Settings from the environment: ASAN_BUILD_DIR, FUZZ_BUILD_DIR, SOAK_BUILD_DIR,
# FUZZ_SECONDS (60), SOAK_FRAMES (100000), JOBS (build parallelism).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

STAGES=("$@")
[ ${#STAGES[@]} -eq 0 ] && STAGES=(1 2 3)
ASAN_DIR=${ASAN_BUILD_DIR:-build-asan}
FUZZ_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SOAK_DIR=${SOAK_BUILD_DIR:-build}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}
SOAK_FRAMES=${SOAK_FRAMES:-100000}
JOBS=${JOBS:-$(nproc)}
FUZZ_TARGETS=(launch_config script_loader file_send_messages strip_builder motion_streak)

# Any finding ends the process that made it, so the test or fuzzer fails.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

bash scripts/setup.sh

stamp() { date +%s; }
START=$(stamp)
say() { echo "reliability: $*"; }
wants() { local s; for s in "${STAGES[@]}"; do [ "$s" = "$1" ] && return 0; done; return 1; }

failed=0

if wants 1; then
  t0=$(stamp)
  say "stage 1: sanitizer build in $ASAN_DIR"
  cmake -S . -B "$ASAN_DIR" -G Ninja -DLANTERNFALL_SANITIZE=ON >/dev/null
  cmake --build "$ASAN_DIR" --parallel "$JOBS"
  if ctest --test-dir "$ASAN_DIR" --output-on-failure --parallel "$JOBS"; then
    say "stage 1 passed in $(( $(stamp) - t0 )) s"
  else
    say "stage 1 FAILED: a test failed or a sanitizer reported (see above)"
    failed=1
  fi
fi

if wants 2; then
  t0=$(stamp)
  say "stage 2: libFuzzer build in $FUZZ_DIR"
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DLANTERNFALL_FUZZ=ON -DLANTERNFALL_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
  cmake --build "$FUZZ_DIR" --parallel "$JOBS" --target "${FUZZ_TARGETS[@]/#/fuzz_}"

  # Reports inside dependencies that are not ours, named one header at a time.
  export UBSAN_OPTIONS=$UBSAN_OPTIONS:suppressions=$ROOT/tests/fuzz/ubsan.supp

  # Scratch copies: new inputs the fuzzers find never land in the repository.
  work=$(mktemp -d /tmp/lanternfall-fuzz-run-XXXXXX)
  pids=()
  for t in "${FUZZ_TARGETS[@]}"; do
    mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
    cp "tests/fuzz/corpus/$t/"* "$work/$t/corpus/"
    # The targets run side by side, one core each; stdout (the engine log) is closed.
    ( cd "$work/$t" && "$ROOT/$FUZZ_DIR/tests/fuzz/fuzz_$t" -max_total_time="$FUZZ_SECONDS" -timeout=25 \
        -rss_limit_mb=4096 -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/$t/artifacts/" \
        "$work/$t/corpus" >"$work/$t/log" 2>&1 ) &
    pids+=($!)
  done
  for i in "${!FUZZ_TARGETS[@]}"; do
    t=${FUZZ_TARGETS[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t/log" | tail -1 | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$work/$t/log" | tail -1 | grep -o '[0-9]*$' || true)
    inputs=$(ls "$work/$t/corpus" | wc -l)
    if [ "$status" -eq 0 ] && [ -z "$(ls -A "$work/$t/artifacts")" ]; then
      say "fuzz_$t: $runs runs, coverage $cov, corpus $inputs inputs, no findings"
    else
      say "fuzz_$t FAILED (exit $status) after $runs runs; input kept under $work/$t/artifacts:"
      ls "$work/$t/artifacts" || true
      grep -E 'ERROR|SUMMARY|runtime error|broken rule|#[0-9]+ 0x' "$work/$t/log" | head -40 || true
      failed=1
    fi
  done
  [ "$failed" -eq 0 ] && rm -rf "$work"
  say "stage 2 took $(( $(stamp) - t0 )) s"
fi

if wants 3; then
  t0=$(stamp)
  say "stage 3: soak run of $SOAK_FRAMES frames ($SOAK_DIR)"
  cmake -S . -B "$SOAK_DIR" -G Ninja >/dev/null
  cmake --build "$SOAK_DIR" --parallel "$JOBS" --target soak_driver
  log=$(mktemp /tmp/lanternfall-soak-XXXXXX.log)
  status=0
  "$SOAK_DIR/tests/soak/soak_driver" --frames "$SOAK_FRAMES" --warmup 10000 --sample-every 1000 >"$log" 2>&1 || status=$?
  grep '^soak:' "$log" || true
  if [ "$status" -eq 0 ]; then
    say "stage 3 passed in $(( $(stamp) - t0 )) s"
    rm -f "$log"
  else
    say "stage 3 FAILED (exit $status); last lines of $log:"
    tail -30 "$log"
    failed=1
  fi
fi

say "total $(( $(stamp) - START )) s"
[ "$failed" -eq 0 ] || { say "FAILED"; exit 1; }
say "passed"
