#!/usr/bin/env bash
# Layers benchmark: what contour lines, their labels and relief shading cost the whole command,
# in time and peak memory, beside the same map without them, at 1000 x 1000 and 3000 x 3000
# points of the generated surface (make_data: a wavy surface with noise, so that contour lines
# are many and short, the hard case for joining them).
#
#   bench/run_layers.sh BUILD_FOLDER        (a build with quorix and make_data, -DQUORIX_BENCH=ON)
#
# The vector form and the image form (--image, 300 dpi) are each measured plain, with contours
# (10 levels), with contours and labels, with shading, and with contours and shading together,
# the document written to a file. Commands take turns round after round, and each ratio is taken
# within a round (the machine is shared); printed: medians of the time ratios to the plain map
# and the ratios of the peak memories, then the targets: at 3000 x 3000, contours with shading
# within 2 x the plain map's time and 1.5 x its peak memory.
#
# Environment: QUORIX_LAYER_RUNS (rounds, default 5), QUORIX_LAYER_SIZES (default "1000 3000"),
# QUORIX_BENCH_DATA (folder for generated files, default BUILD_FOLDER/bench-data).
set -euo pipefail
export LC_ALL=C

if [[ $# -ne 1 || ! -d $1 ]]; then
  echo "usage: $0 BUILD_FOLDER" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
runs=${QUORIX_LAYER_RUNS:-5}
sizes=${QUORIX_LAYER_SIZES:-"1000 3000"}
data_dir=${QUORIX_BENCH_DATA:-$build/bench-data}
mkdir -p "$data_dir"
quorix=$build/quorix
for tool in quorix make_data; do
  if [[ ! -x $build/$tool ]]; then
    echo "$build/$tool is missing: configure the build with -DQUORIX_BENCH=ON and build it" >&2
    exit 2
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
times=$scratch/times
peaks=$scratch/peaks

variants=(plain contours labels shade both)
# options_of VARIANT: the options a variant adds.
options_of() {
  case $1 in
    plain) opts=() ;;
    contours) opts=(--contours 10) ;;
    labels) opts=(--contours 10 --contour-labels) ;;
    shade) opts=(--shade 315) ;;
    both) opts=(--contours 10 --shade 315) ;;
  esac
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "quorix layers benchmark: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores; $runs rounds"
for size in $sizes; do
  data=$data_dir/points_${size}x${size}.dat
  if [[ ! -s $data || $build/make_data -nt $data ]]; then
    echo "generating $data"
    "$build/make_data" "$size" "$size" "$data"
  fi
  : >"$times"
  : >"$peaks"
  for form in vector image; do
    form_opts=()
    [[ $form == image ]] && form_opts=(--image)
    # Warm-up and peak memory: each command once under /usr/bin/time.
    for v in "${variants[@]}"; do
      options_of "$v"
      /usr/bin/time -f %M -o "$scratch/peak" "$quorix" -i "$data" -o "$scratch/out.ps" \
        "${form_opts[@]}" "${opts[@]}" >/dev/null 2>&1 || { echo "failed: $form $v" >&2; exit 1; }
      echo "$form $v $(tail -n 1 "$scratch/peak")" >>"$peaks"
    done
    for ((round = 0; round < runs; ++round)); do
      for v in "${variants[@]}"; do
        options_of "$v"
        start=$EPOCHREALTIME
        "$quorix" -i "$data" -o "$scratch/out.ps" "${form_opts[@]}" "${opts[@]}" >/dev/null 2>&1
        end=$EPOCHREALTIME
        echo "$form $v $round $((10#${end/./} - 10#${start/./}))" >>"$times"
      done
    done
  done
  echo
  echo "$size x $size points: time and peak memory against the plain map of the same form"
  printf '%-8s %-10s %10s %12s %10s %12s\n' form variant "time (s)" "time ratio" "peak MiB" "peak ratio"
  for form in vector image; do
    for v in "${variants[@]}"; do
      t=$(awk -v f=$form -v v=$v '$1 == f && $2 == v { print $4 / 1e6 }' "$times" | median)
      r=$(awk -v f=$form -v v=$v '
        $1 == f && $2 == "plain" { p[$3] = $4 }
        $1 == f && $2 == v { q[$3] = $4 }
        END { for (k in q) if (p[k] > 0) print q[k] / p[k] }' "$times" | median)
      m=$(awk -v f=$form -v v=$v '$1 == f && $2 == v { print $3 / 1024 }' "$peaks")
      mp=$(awk -v f=$form '$1 == f && $2 == "plain" { print $3 / 1024 }' "$peaks")
      printf '%-8s %-10s %10.3f %12.3f %10.1f %12.3f\n' $form $v "$t" "$r" "$m" \
        "$(awk -v a="$m" -v b="$mp" 'BEGIN { print a / b }')"
      if [[ $size == 3000 && $v == both ]]; then
        verdict=$(awk -v r="$r" -v a="$m" -v b="$mp" 'BEGIN { print (r <= 2 && a / b <= 1.5) ? "met" : "MISSED" }')
        echo "target ($form, 3000 x 3000, contours and shading): time <= 2 x, peak <= 1.5 x: $verdict" >>"$scratch/targets"
      fi
    done
  done
done
echo
[[ -s $scratch/targets ]] && cat "$scratch/targets"
exit 0
