# The one way the bench scripts time and compare: sourced by each of them.
#
#   BuildCommit COMMIT DIR     the engine of an earlier commit, built into DIR
#   BuildTree SOURCE DIR       the engine of a source folder, built into DIR
#   BenchOnce COMMAND...       "nodes nps" of one `bench` run of an engine
#                              command (an emulator or wine may come first)
#   BestBench COMMAND...       "nodes nps" of the fastest of RUNS such runs;
#                              fails when two runs count different nodes
#   CompareBenchSpeed LABEL GOAL NAME1 COMMAND1 NAME2 COMMAND2
#                              both benches in turn, best of RUNS each; their
#                              node counts must agree; the ratio line of
#                              NAME2's speed over NAME1's against GOAL
#   Median VALUE...            the middle value (the lower of the two middle ones)
#   Ratio A B                  A / B with two decimals
#   MissesGoal RATIO GOAL at-least|at-most
#                              succeeds when the ratio misses the goal
#   RatioLine LABEL A B GOAL at-least|at-most
#                              "LABEL: A/B", marked when it misses the goal;
#                              fails then
#
# Environment: RUNS (default 3) runs per program, DEPTH (default 8) the bench
# depth, JOBS (default 2) the build's parallel jobs. A command is split at
# blanks, so "qemu-aarch64 build/arm64/tharlen" or "wine tharlen.exe" serve.

BENCH_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BENCH_WORK="$(mktemp -d)"
# A script that needs more at its end defines BenchAtExit after sourcing this.
BenchAtExit() { :; }
trap 'rm -rf "$BENCH_WORK"; BenchAtExit' EXIT

BuildTree() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$2" -j "${JOBS:-2}" --target tharlen >/dev/null
}

BuildCommit() {
  local source="$BENCH_WORK/source-$1"
  mkdir -p "$source"
  git -C "$BENCH_HERE" archive "$1" | tar -x -C "$source"
  cp -a "$BENCH_HERE/.deps" "$source/" 2>/dev/null || true
  BuildTree "$source" "$2"
}

Median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

Ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b == 0 ? 0 : a / b) }'; }

MissesGoal() {
  if [ "$3" = at-least ]; then
    awk -v r="$1" -v g="$2" 'BEGIN { exit !(r < g) }'
  else
    awk -v r="$1" -v g="$2" 'BEGIN { exit !(r > g) }'
  fi
}

RatioLine() {
  local ratio
  ratio="$(Ratio "$2" "$3")"
  printf '%s: %s' "$1" "$ratio"
  if MissesGoal "$ratio" "$4" "$5"; then
    [ "$5" = at-least ] && printf '   below %sx\n' "$4" || printf '   above %sx\n' "$4"
    return 1
  fi
  printf '\n'
}

# The engine starts in a scratch folder: no settings file, no book, no log.
BenchOnce() {
  local line
  # shellcheck disable=SC2068
  line="$(cd "$BENCH_WORK" && $@ bench "${DEPTH:-8}" | tr -d '\r' | tail -n 1)"
  set -- $line
  echo "$1 $3"
}

BestBench() {
  local nodes nps best_nodes="" best_nps=0 run
  for run in $(seq "${RUNS:-3}"); do
    read -r nodes nps <<< "$(BenchOnce "$@")"
    if [ -n "$best_nodes" ] && [ "$best_nodes" != "$nodes" ]; then
      echo "$* counted $nodes and $best_nodes nodes in two runs" >&2
      return 1
    fi
    best_nodes="$nodes"
    if [ "$nps" -gt "$best_nps" ]; then best_nps="$nps"; fi
  done
  echo "$best_nodes $best_nps"
}

CompareBenchSpeed() {
  local label="$1" goal="$2" names=("$3" "$5") commands=("$4" "$6")
  local best_nodes=("" "") best_nps=(0 0) run i nodes nps status=0
  for run in $(seq "${RUNS:-3}"); do
    for i in 0 1; do
      read -r nodes nps <<< "$(BenchOnce "${commands[$i]}")"
      printf 'run %d %-9s %10s nodes %9s nps\n' "$run" "${names[$i]}" "$nodes" "$nps"
      if [ -n "${best_nodes[$i]}" ] && [ "${best_nodes[$i]}" != "$nodes" ]; then
        echo "${names[$i]} counted $nodes and ${best_nodes[$i]} nodes in two runs" >&2
        return 1
      fi
      best_nodes[$i]="$nodes"
      if [ "$nps" -gt "${best_nps[$i]}" ]; then best_nps[$i]="$nps"; fi
    done
  done
  echo
  for i in 0 1; do
    printf '%-9s %10s nodes %9s nps (best of %d, depth %d)\n' "${names[$i]}" "${best_nodes[$i]}" "${best_nps[$i]}" \
      "${RUNS:-3}" "${DEPTH:-8}"
  done
  if [ "${best_nodes[0]}" != "${best_nodes[1]}" ]; then
    echo "node counts differ: the two engines search different trees" >&2
    status=1
  fi
  RatioLine "$label" "${best_nps[1]}" "${best_nps[0]}" "$goal" at-least || status=1
  return "$status"
}
