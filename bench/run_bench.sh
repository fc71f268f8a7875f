#!/usr/bin/env bash
# Whole-program benchmark: quorix drawing generated data files against two floors that only read
# the numbers and write integers, at 100 x 100, 1000 x 1000 and 3000 x 3000 points.
#
#   bench/run_bench.sh BUILD_FOLDER        (a build configured with -DQUORIX_BENCH=ON)
#
# Every command of a size runs once unmeasured (a warm-up that also checks it succeeds), then the
# commands take turns, round after round (naive, charconv, grid, compact, ...), so that each
# ratio compares two runs made moments apart; the machine is shared and its speed drifts, so the
# ratios are the result, not the seconds. Printed per size: the median wall time, input MB/s and
# peak memory of each command, and the medians of the ratios of each quorix run to each floor and
# to the plain grid. The plain and the compact document of the smallest size are rendered with
# Ghostscript and must give the same pixels.
#
# The image form (--image, 300 dpi) is set beside the vector form at every size: the time of each
# run, the size of each document, the peak memory, and the time Ghostscript takes to render each
# document to PNG at 100 dpi (a viewer's work), in rounds of its own that alternate the two.
# Where GMT is installed, the whole route from data to picture is set beside GMT's grid route:
# quorix --image and Ghostscript against xyz2grd, grdimage and Ghostscript on the same file.
#
# Environment: QUORIX_BENCH_RUNS (rounds, default 7; three times as many below 1 MB of input),
# QUORIX_BENCH_VIEW_RUNS (rounds of the Ghostscript renderings, default 3),
# QUORIX_BENCH_SIZES (default "100 1000 3000", N for N scans of N points), QUORIX_BENCH_DATA
# (folder for the generated files, default BUILD_FOLDER/bench-data).
set -euo pipefail
export LC_ALL=C

if [[ $# -ne 1 || ! -d $1 ]]; then
  echo "usage: $0 BUILD_FOLDER" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
runs=${QUORIX_BENCH_RUNS:-7}
view_runs=${QUORIX_BENCH_VIEW_RUNS:-3}
sizes=${QUORIX_BENCH_SIZES:-"100 1000 3000"}
data_dir=${QUORIX_BENCH_DATA:-$build/bench-data}
mkdir -p "$data_dir"

for tool in quorix make_data naive_floor charconv_floor; do
  if [[ ! -x $build/$tool ]]; then
    echo "$build/$tool is missing: configure the build with -DQUORIX_BENCH=ON and build it" >&2
    exit 2
  fi
done
if [[ ! -x /usr/bin/time ]]; then
  echo "/usr/bin/time is missing (Debian package: time); it measures the peak memory" >&2
  exit 2
fi

results=$(mktemp)
peaks=$(mktemp)
peak_file=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -f "$results" "$peaks" "$peak_file"; rm -rf "$scratch"' EXIT

# measure SIZE NAME ROUND COMMAND...: one timed run, output thrown away; appends its wall time
# (us) to the results. The clock is read by the shell itself, so that nothing but the command is
# started inside the interval.
measure() {
  local size=$1 name=$2 round=$3
  shift 3
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  local end=$EPOCHREALTIME
  echo "$size $name $round $((10#${end/./} - 10#${start/./}))" >>"$results"
}

# peak_of SIZE NAME COMMAND...: runs the command once under /usr/bin/time and records its peak
# resident memory (KiB); false when the command failed.
peak_of() {
  local size=$1 name=$2 status=0
  shift 2
  /usr/bin/time -f %M -o "$peak_file" "$@" >/dev/null 2>&1 || status=1
  local peak
  peak=$(tail -n 1 "$peak_file")
  echo "$size $name $peak" >>"$peaks"
  return $status
}

# median: the median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# ratio_median SIZE A B: the median over the rounds of A's time divided by B's in the same round.
ratio_median() {
  awk -v size="$1" -v a="$2" -v b="$3" '
    $1 == size && $2 == a { ta[$3] = $4 }
    $1 == size && $2 == b { tb[$3] = $4 }
    END { for (r in ta) if (r in tb && tb[r] > 0) print ta[r] / tb[r] }' "$results" | median
}

# wall_median SIZE NAME: the median wall time (us) of a command.
wall_median() {
  awk -v size="$1" -v name="$2" '$1 == size && $2 == name { print $4 }' "$results" | median
}

# peak_mib SIZE NAME: the peak memory (MiB) of a command.
peak_mib() {
  awk -v size="$1" -v name="$2" '$1 == size && $2 == name { print $3 / 1024 }' "$peaks" | median
}

echo "quorix whole-program benchmark: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
  "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || echo 'unknown cpu')"
echo "build: $build"
echo "Medians over interleaved rounds; ratios are taken round by round (the machine is shared)."

quorix=$build/quorix
formula='sqrt(abs($3))*2'
names=(naive charconv grid compact rods formula image)
declare -A label=(
  [naive]="naive floor (strtod, snprintf)"
  [charconv]="charconv floor (from_chars, to_chars)"
  [grid]="quorix grid"
  [compact]="quorix compact (-S)"
  [rods]="quorix rods (-R 1)"
  [formula]="quorix z formula (-Z)"
  [image]="quorix image form (--image)"
  [startup]="quorix start-up (usage screen)"
  [spawn]="/bin/true (starting any process here)"
)
failed=0
first_size=""
have_gs=0
command -v gs >/dev/null 2>&1 && have_gs=1
((have_gs)) || echo "Ghostscript (gs) is not installed: the viewer column is left out" >&2
have_gmt=0
((have_gs)) && command -v gmt >/dev/null 2>&1 && have_gmt=1
((have_gmt)) || echo "GMT (gmt) is not installed: the comparison of routes is left out" >&2
declare -A doc_mb

# view NAME DOCUMENT: the command line that renders a document as a viewer would.
view() {
  cmd=(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sOutputFile=/dev/null "$2")
}

# route_quorix DATA: from the data to a picture with quorix's image form, in a viewer's colours.
route_quorix() {
  "$quorix" -i "$1" --image --palette viridis -o "$scratch/route.ps" &&
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sOutputFile=/dev/null "$scratch/route.ps"
}

# route_gmt DATA SIZE: the same with GMT's grid route (GMT writes its history where it runs).
route_gmt() {
  (cd "$scratch" &&
    gmt xyz2grd "$1" -h2 -R0/10/0/10 -I"$2"+n/"$2"+n -Groute.nc &&
    gmt grdimage route.nc -JX25c/17c -Cviridis -Baf >route_gmt.ps &&
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sOutputFile=/dev/null route_gmt.ps)
}

# image_table SIZE: the vector form and the image form side by side.
image_table() {
  local size=$1 name
  printf '\n-- vector and image form, %s x %s\n' "$size" "$size"
  printf '%-28s %10s %12s %9s %14s\n' "" "quorix ms" "document MB" "peak MiB" "gs 100 dpi ms"
  for name in grid image; do
    printf '%-28s %10.1f %12.2f %9.1f %14s\n' "${label[$name]}" \
      "$(awk -v us="$(wall_median "$size" "$name")" 'BEGIN { print us / 1000 }')" \
      "${doc_mb[$size.$name]}" "$(peak_mib "$size" "$name")" \
      "$(awk -v us="$(wall_median "$size" "view_$name")" 'BEGIN { if (us == "nan") print "-"; else printf "%.1f", us / 1000 }')"
  done
  printf '%-28s %10.3f %12.3f %9.3f %14s\n' "image / vector" "$(ratio_median "$size" image grid)" \
    "$(awk -v a="${doc_mb[$size.image]}" -v b="${doc_mb[$size.grid]}" 'BEGIN { print a / b }')" \
    "$(awk -v a="$(peak_mib "$size" image)" -v b="$(peak_mib "$size" grid)" 'BEGIN { print a / b }')" \
    "$(ratio_median "$size" view_image view_grid)"
}

for size in $sizes; do
  data=$data_dir/points_${size}x${size}.dat
  if [[ ! -s $data || $build/make_data -nt $data ]]; then
    echo "generating $data"
    "$build/make_data" "$size" "$size" "$data"
  fi
  bytes=$(stat -c %s "$data")
  rounds=$runs
  ((bytes < 1000000)) && rounds=$((runs * 3))

  # command_of NAME [OUTPUT]: sets `cmd` to the command line of NAME for this size; quorix's
  # document goes to OUTPUT (default /dev/null), the floors write to their standard output.
  command_of() {
    local out=${2:-/dev/null}
    case $1 in
      naive) cmd=("$build/naive_floor" "$data") ;;
      charconv) cmd=("$build/charconv_floor" "$data") ;;
      grid) cmd=("$quorix" -i "$data" -o "$out") ;;
      compact) cmd=("$quorix" -i "$data" -S -o "$out") ;;
      rods) cmd=("$quorix" -i "$data" -R 1 -o "$out") ;;
      formula) cmd=("$quorix" -i "$data" -Z "$formula" -o "$out") ;;
      image) cmd=("$quorix" -i "$data" --image -o "$out") ;;
      startup) cmd=("$quorix") ;;
      spawn) cmd=(/bin/true) ;;
    esac
  }

  measured=("${names[@]}")
  [[ -z $first_size ]] && measured+=(startup spawn)

  # Warm-up, which also measures the peak memory: every command must succeed; the documents of
  # the first size are kept.
  for name in "${measured[@]}"; do
    out=/dev/null
    [[ -z $first_size ]] && out=$data_dir/$name.ps
    command_of "$name" "$out"
    if ! peak_of "$size" "$name" "${cmd[@]}" && [[ $name != startup ]]; then
      echo "FAILED: ${label[$name]} on $data" >&2
      failed=1
    fi
  done
  for ((round = 1; round <= rounds; ++round)); do
    for name in "${measured[@]}"; do
      command_of "$name"
      measure "$size" "$name" "$round" "${cmd[@]}"
    done
  done

  printf '\n== %s scans x %s points: %.1f MB, %d rounds\n' "$size" "$size" \
    "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$rounds"
  printf '%-40s %10s %9s %9s %9s %10s %8s\n' "" "median ms" "MB/s" "peak MiB" "/ naive" \
    "/ charconv" "/ grid"
  for name in "${measured[@]}"; do
    wall=$(wall_median "$size" "$name")
    peak=$(peak_mib "$size" "$name")
    ratio_naive=$(ratio_median "$size" "$name" naive)
    ratio_charconv=$(ratio_median "$size" "$name" charconv)
    ratio_grid=$(ratio_median "$size" "$name" grid)
    rate=$(awk -v b="$bytes" -v us="$wall" 'BEGIN { printf "%.0f", b / us }')
    [[ $name == startup || $name == spawn ]] && rate="-"
    printf '%-40s %10.1f %9s %9.1f %9.3f %10.3f %8.3f\n' "${label[$name]}" \
      "$(awk -v us="$wall" 'BEGIN { print us / 1000 }')" "$rate" \
      "$peak" "$ratio_naive" "$ratio_charconv" "$ratio_grid"
  done

  # The two documents kept for the viewer, measured and rendered; they go before the next size.
  for name in grid image; do
    document=$data_dir/view_$name.ps
    command_of "$name" "$document"
    if ! "${cmd[@]}" >/dev/null 2>&1; then
      echo "FAILED: ${label[$name]} on $data" >&2
      failed=1
    fi
    doc_mb[$size.$name]=$(awk -v b="$(stat -c %s "$document")" 'BEGIN { print b / 1048576 }')
    if ((have_gs)); then
      view "$name" "$document"
      if ! report=$("${cmd[@]}" 2>&1) || [[ $report == *Error* ]]; then
        echo "RENDERING FAILED: ${label[$name]} on $data: $report" >&2
        failed=1
      fi
    fi
  done
  if ((have_gs)); then
    for ((round = 1; round <= view_runs; ++round)); do
      for name in grid image; do
        view "$name" "$data_dir/view_$name.ps"
        measure "$size" "view_$name" "$round" "${cmd[@]}"
      done
    done
  fi
  rm -f "$data_dir/view_grid.ps" "$data_dir/view_image.ps"
  image_table "$size"
  if ((have_gmt)); then
    if ! route_quorix "$data" >/dev/null 2>&1 || ! route_gmt "$data" "$size" >/dev/null 2>&1; then
      echo "FAILED: a route from data to picture on $data" >&2
      failed=1
    fi
    for ((round = 1; round <= view_runs; ++round)); do
      measure "$size" route_quorix "$round" route_quorix "$data"
      measure "$size" route_gmt "$round" route_gmt "$data" "$size"
    done
    printf '%-44s %10.1f ms\n' "quorix --image + Ghostscript (PNG, 100 dpi)" \
      "$(awk -v us="$(wall_median "$size" route_quorix)" 'BEGIN { print us / 1000 }')"
    printf '%-44s %10.1f ms\n' "GMT xyz2grd + grdimage + Ghostscript" \
      "$(awk -v us="$(wall_median "$size" route_gmt)" 'BEGIN { print us / 1000 }')"
    printf '%-44s %10.3f\n' "quorix route / GMT route" "$(ratio_median "$size" route_quorix route_gmt)"
  fi
  [[ -z $first_size ]] && first_size=$size
done

# The targets, from the medians above.
echo
echo "== targets"
check() { # DESCRIPTION VALUE LIMIT: VALUE must stay below LIMIT
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v == v + 0 && v <= l) ? "met" : "MISSED" }')
  printf '%-72s %8.3f  (limit %s)  %s\n' "$1" "$2" "$3" "$verdict"
}
for size in $sizes; do
  if [[ $size == 1000 ]]; then
    check "grid 1000 x 1000 / naive floor (aim 0.3)" "$(ratio_median 1000 grid naive)" 0.5
    check "grid 1000 x 1000 / charconv floor" "$(ratio_median 1000 grid charconv)" 2
  fi
  check "compact $size x $size / grid" "$(ratio_median "$size" compact grid)" 1.5
  check "rods $size x $size / grid" "$(ratio_median "$size" rods grid)" 1.5
  check "z formula $size x $size / grid" "$(ratio_median "$size" formula grid)" 1.5
  for name in grid compact rods formula; do
    check "peak MiB, $name $size x $size" "$(peak_mib "$size" "$name")" 16
  done
  check "peak MiB, image $size x $size (300 dpi)" "$(peak_mib "$size" image)" 32
  if [[ $size == 1000 ]]; then
    check "image 1000 x 1000 / grid" "$(ratio_median 1000 image grid)" 1.5
    ((have_gs)) && check "Ghostscript at 100 dpi, image / vector document, 1000 x 1000" \
      "$(ratio_median 1000 view_image view_grid)" 0.1
    ((have_gmt)) && check "data to picture, quorix --image route / GMT grid route, 1000 x 1000" \
      "$(ratio_median 1000 route_quorix route_gmt)" 0.5
  fi
done
if [[ -n ${doc_mb[1000.image]:-} && -n ${doc_mb[3000.image]:-} ]]; then
  check "image document 3000 x 3000 / 1000 x 1000" \
    "$(awk -v a="${doc_mb[3000.image]}" -v b="${doc_mb[1000.image]}" 'BEGIN { print a / b }')" 1.2
fi
if [[ -n $first_size ]]; then
  check "start-up, ms" "$(awk -v us="$(wall_median "$first_size" startup)" \
    'BEGIN { print us / 1000 }')" 20
  check "grid $first_size x $first_size, ms" "$(awk -v us="$(wall_median "$first_size" grid)" \
    'BEGIN { print us / 1000 }')" 20
  check "image $first_size x $first_size, ms" "$(awk -v us="$(wall_median "$first_size" image)" \
    'BEGIN { print us / 1000 }')" 20
fi

# The plain and the compact document must look the same.
echo
if [[ -n $first_size ]] && command -v gs >/dev/null 2>&1; then
  for resolution in 40 72; do
    for name in grid compact; do
      gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r$resolution \
        -sOutputFile="$data_dir/$name.ppm" "$data_dir/$name.ps"
    done
    if cmp -s "$data_dir/grid.ppm" "$data_dir/compact.ppm"; then
      echo "rendering at $resolution dpi: plain and compact $first_size x $first_size give the same pixels"
    else
      echo "RENDERING DIFFERS at $resolution dpi: plain and compact $first_size x $first_size" >&2
      failed=1
    fi
  done
else
  echo "rendering check skipped: Ghostscript (gs) is not installed" >&2
fi
exit $failed
