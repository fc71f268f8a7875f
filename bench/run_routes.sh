#!/usr/bin/env bash
# Route benchmark: the whole commands a user runs from a data file to a picture or a PDF, each with
# its Ghostscript (and pdftocairo) children, beside matplotlib's savefig of a pcolormesh of the
# same grid and GMT's grid route (xyz2grd, grdimage, Ghostscript to a PNG of the same size).
#
#   bench/run_routes.sh BUILD_FOLDER        (a build with quorix and make_data, -DQUORIX_BENCH=ON)
#
# Data: the generated 1000 x 1000 surface (make_data), the whole digital elevation model of 344 x
# 403 points (bench/full_dem.py, from Debian's python-matplotlib-data) and its thinned copy in
# tests/real_data. Pictures are A4 landscape at 150 dpi (quorix's default PNG resolution).
# Commands take turns round after round, so that each ratio compares runs made moments apart on
# a shared machine; the medians of the times and of the ratios are printed as a table, then the
# targets.
#
# The sweep (QUORIX_ROUTE_SWEEP=1, or sizes in QUORIX_ROUTE_SWEEP_SIZES) measures where the
# image form starts to pay in a PDF: --modern to PDF as vectors and as a picture, each followed
# by a viewer's rendering at screen resolution (pdftoppm at 96 dpi), on N x N grids.
#
# Environment: QUORIX_PYTHON (a Python with matplotlib), QUORIX_ROUTE_RUNS (rounds, default 3), QUORIX_ROUTE_DATA (default: every data set
# above: "grid1000 dem dem_thinned"), QUORIX_BENCH_DATA (folder for generated files, default
# BUILD_FOLDER/bench-data).
set -euo pipefail
export LC_ALL=C

if [[ $# -ne 1 || ! -d $1 ]]; then
  echo "usage: $0 BUILD_FOLDER" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
runs=${QUORIX_ROUTE_RUNS:-3}
data_sets=${QUORIX_ROUTE_DATA:-"grid1000 dem dem_thinned"}
data_dir=${QUORIX_BENCH_DATA:-$build/bench-data}
mkdir -p "$data_dir"
quorix=$build/quorix
for tool in quorix make_data; do
  if [[ ! -x $build/$tool ]]; then
    echo "$build/$tool is missing: configure the build with -DQUORIX_BENCH=ON and build it" >&2
    exit 2
  fi
done
have() { command -v "$1" >/dev/null 2>&1; }
have gs || { echo "Ghostscript (gs) is missing: every route here needs it" >&2; exit 2; }
# The first Python that has matplotlib (a Python of the user's own may come first on PATH).
have_mpl=0
python=python3
for candidate in ${QUORIX_PYTHON:-} python3 /usr/bin/python3; do
  if "$candidate" -c 'import matplotlib' >/dev/null 2>&1; then
    python=$candidate have_mpl=1
    break
  fi
done
((have_mpl)) || echo "matplotlib is not installed (python3-matplotlib): its routes are left out" >&2
have_gmt=0
have gmt && have_gmt=1
((have_gmt)) || echo "GMT (gmt) is not installed: its route is left out" >&2
have_poppler=0
have pdftoppm && have_poppler=1

results=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -f "$results"; rm -rf "$scratch"' EXIT

gs_png=(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r150 -dTextAlphaBits=4)

# measure SET NAME ROUND COMMAND...: one timed run of a shell function or program; appends its
# wall time (us), or "fail".
measure() {
  local set=$1 name=$2 round=$3
  shift 3
  local start=$EPOCHREALTIME status=0
  "$@" >/dev/null 2>&1 || status=1
  local end=$EPOCHREALTIME
  if ((status)); then
    echo "FAILED: $name on $set" >&2
    echo "$set $name $round fail" >>"$results"
  else
    echo "$set $name $round $((10#${end/./} - 10#${start/./}))" >>"$results"
  fi
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio_median() {
  awk -v set="$1" -v a="$2" -v b="$3" '
    $1 == set && $2 == a && $4 != "fail" { ta[$3] = $4 }
    $1 == set && $2 == b && $4 != "fail" { tb[$3] = $4 }
    END { for (r in ta) if (r in tb && tb[r] > 0) print ta[r] / tb[r] }' "$results" | median
}
wall_median() {
  awk -v set="$1" -v name="$2" '$1 == set && $2 == name && $4 != "fail" { print $4 }' "$results" |
    median
}

# The routes. Each writes into the scratch folder; D is the data file, L the options a run
# without --modern needs to draw it (its default ranges are 0 to 10), H, R and I the header
# lines, region and increments of GMT.
r_ps() { "$quorix" "${L[@]}" -i "$D" -o "$scratch/q.ps"; }
r_ps_gs() { r_ps && "${gs_png[@]}" -sOutputFile="$scratch/q_ps.png" "$scratch/q.ps"; }
r_png() { "$quorix" "${L[@]}" -i "$D" -o "$scratch/q.png"; }
r_png_vector() { "$quorix" "${L[@]}" -i "$D" --vector -o "$scratch/qv.png"; }
r_pdf() { "$quorix" "${L[@]}" -i "$D" -o "$scratch/q.pdf"; }
r_pdf_view() { r_pdf && pdftoppm -r 96 -png "$scratch/q.pdf" "$scratch/q_view"; }
r_modern_png() { "$quorix" --modern -i "$D" -o "$scratch/m.png"; }
r_modern_pdf() { "$quorix" --modern -i "$D" -o "$scratch/m.pdf"; }
r_modern_pdf_view() { r_modern_pdf && pdftoppm -r 96 -png "$scratch/m.pdf" "$scratch/m_view"; }
r_modern_svg() { "$quorix" --modern -i "$D" -o "$scratch/m.svg"; }
r_gmt_png() {
  (cd "$scratch" &&
    gmt xyz2grd "$D" -h"$H" -R"$R" -I"$I" -Gg.nc &&
    gmt grdimage g.nc -JX25c/17c -Cviridis -Baf --PS_MEDIA=a4 >g.ps &&
    "${gs_png[@]}" -sOutputFile=g.png g.ps)
}
r_mpl_png() { "$python" "$here/mpl_route.py" "$D" "$scratch/p.png" 150; }
r_mpl_pdf() { "$python" "$here/mpl_route.py" "$D" "$scratch/p.pdf"; }

declare -A label=(
  [ps]="quorix -o x.ps"
  [ps_gs]="quorix -o x.ps, gs to PNG"
  [png]="quorix -o x.png"
  [png_vector]="quorix --vector -o x.png"
  [pdf]="quorix -o x.pdf"
  [pdf_view]="quorix -o x.pdf, pdftoppm 96 dpi"
  [modern_png]="quorix --modern -o x.png"
  [modern_pdf]="quorix --modern -o x.pdf"
  [modern_pdf_view]="quorix --modern -o x.pdf, pdftoppm 96 dpi"
  [modern_svg]="quorix --modern -o x.svg"
  [gmt_png]="GMT xyz2grd + grdimage + gs to PNG"
  [mpl_png]="matplotlib savefig PNG"
  [mpl_pdf]="matplotlib savefig PDF"
)

echo "quorix route benchmark: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
  "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || echo 'unknown cpu')"
echo "Medians over $runs interleaved rounds; ratios are taken round by round."
for set in $data_sets; do
  case $set in
    grid1000)
      D=$data_dir/points_1000x1000.dat
      [[ -s $D && $D -nt $build/make_data ]] || "$build/make_data" 1000 1000 "$D"
      L=() H=2 R=0/10/0/10 I=1000+n/1000+n ;;
    dem)
      D=$data_dir/jacksboro_dem_full.dat
      if [[ ! -s $D ]] && ! python3 "$here/full_dem.py" "$D"; then
        echo "the whole DEM cannot be written: left out" >&2
        continue
      fi
      L=(-a xyz) H=1 R=-84.41375/-84.07875/36.44708/36.73292 I=403+n/344+n ;;
    dem_thinned)
      D=$source_dir/tests/real_data/jacksboro_dem.dat
      L=(-a xyz) H=1 R=-84.41375/-84.07875/36.44792/36.73292 I=68+n/58+n ;;
    *) echo "unknown data set $set" >&2; exit 2 ;;
  esac
  names=(ps ps_gs png png_vector pdf modern_png modern_pdf)
  ((have_poppler)) && names+=(pdf_view modern_pdf_view)
  have pdftocairo && names+=(modern_svg)
  ((have_gmt)) && names+=(gmt_png)
  ((have_mpl)) && names+=(mpl_png mpl_pdf)
  for ((round = 1; round <= runs; ++round)); do
    for name in "${names[@]}"; do measure "$set" "$name" "$round" "r_$name"; done
  done
  printf '\n== %s (%s)\n' "$set" "$D"
  printf '%-44s %10s %10s %10s %10s\n' "" "median ms" "/ mpl PNG" "/ mpl PDF" "/ GMT PNG"
  for name in "${names[@]}"; do
    printf '%-44s %10.0f %10.3f %10.3f %10.3f\n' "${label[$name]}" \
      "$(awk -v us="$(wall_median "$set" "$name")" 'BEGIN { print us / 1000 }')" \
      "$(ratio_median "$set" "$name" mpl_png)" "$(ratio_median "$set" "$name" mpl_pdf)" \
      "$(ratio_median "$set" "$name" gmt_png)"
  done
  printf '%-44s %10.3f\n' "vector PNG / (quorix to .ps + gs)" "$(ratio_median "$set" png_vector ps_gs)"
done

if [[ -n ${QUORIX_ROUTE_SWEEP:-}${QUORIX_ROUTE_SWEEP_SIZES:-} ]] && ((have_poppler)); then
  printf '\n== the image form in a PDF: --modern to PDF and pdftoppm at 96 dpi, ms\n'
  printf '%10s %12s %12s %10s\n' "points" "vectors" "picture" "ratio"
  sweep_vector() { "$quorix" --modern --vector -i "$D" -o "$scratch/v.pdf" &&
    pdftoppm -r 96 -png "$scratch/v.pdf" "$scratch/v_view"; }
  sweep_image() { "$quorix" --modern --image -i "$D" -o "$scratch/i.pdf" &&
    pdftoppm -r 96 -png "$scratch/i.pdf" "$scratch/i_view"; }
  for n in ${QUORIX_ROUTE_SWEEP_SIZES:-"100 150 200 250 300 400"}; do
    D=$data_dir/points_${n}x${n}.dat
    [[ -s $D && $D -nt $build/make_data ]] || "$build/make_data" "$n" "$n" "$D"
    for ((round = 1; round <= runs; ++round)); do
      measure "sweep$n" vector "$round" sweep_vector
      measure "sweep$n" image "$round" sweep_image
    done
    printf '%10d %12.0f %12.0f %10.3f\n' $((n * n)) \
      "$(awk -v us="$(wall_median "sweep$n" vector)" 'BEGIN { print us / 1000 }')" \
      "$(awk -v us="$(wall_median "sweep$n" image)" 'BEGIN { print us / 1000 }')" \
      "$(ratio_median "sweep$n" vector image)"
  done
fi

echo
echo "== targets"
check() { # DESCRIPTION VALUE LIMIT: VALUE must stay at or below LIMIT
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v == v + 0 && v <= l) ? "met" : "MISSED" }')
  printf '%-66s %8.3f  (limit %s)  %s\n' "$1" "$2" "$3" "$verdict"
}
for set in $data_sets; do
  [[ -n $(wall_median "$set" png) && $(wall_median "$set" png) != nan ]] || continue
  if [[ $set == grid1000 ]] && ((have_gmt)); then
    check "1000 x 1000: quorix --modern -o x.png / GMT's grid route" \
      "$(ratio_median "$set" modern_png gmt_png)" 0.5
  fi
  check "$set: quorix --vector -o x.png / (quorix -o x.ps + gs)" \
    "$(ratio_median "$set" png_vector ps_gs)" 1.2
  if [[ $set == dem* ]] && ((have_mpl)); then
    check "$set: quorix -o x.png / matplotlib PNG" "$(ratio_median "$set" png mpl_png)" 1
    check "$set: quorix --modern -o x.png / matplotlib PNG" \
      "$(ratio_median "$set" modern_png mpl_png)" 1
    check "$set: quorix -o x.pdf / matplotlib PDF" "$(ratio_median "$set" pdf mpl_pdf)" 1
    check "$set: quorix --modern -o x.pdf / matplotlib PDF" \
      "$(ratio_median "$set" modern_pdf mpl_pdf)" 1
  fi
done
if grep -q ' fail$' "$results"; then exit 1; fi
