# The plots of docs/benchmarks.md; scripts/plots.sh runs it with data (the folder of the .tsv
# files), img (the folder of the pictures) and programs (the programs of startup.tsv).
set terminal pngcairo size 1000,520 font "DejaVu Sans,11" noenhanced
set datafile separator "\t"
set datafile missing "-"
set grid
set key box opaque

# Start-up and peak memory against the file's size, one line per program.
set output img."/startup.png"
set multiplot layout 1,2 title "Start-up with a FASTA file of 60-column lines, fresh process each run (bench/desktop_peers.sh; log scales)"
set logscale xy
set xrange [0.7:1500]
set xtics ("1 MB" 1, "10 MB" 10, "100 MB" 100, "1 GB" 1000)
set xlabel "file size"
set ylabel "start-up to the idle window (ms)"
set key top left title "median of 3 runs;\nbars: lowest to highest"
plot for [p in programs] data."/startup.tsv" \
       using 2:(strcol(1) eq p ? $6 : NaN):3:4 \
       with yerrorlines lw 2 pt 7 title p
set ylabel "peak resident memory, VmHWM (MB)"
set yrange [5:5000]
set key notitle
plot for [p in programs] data."/startup.tsv" \
       using 2:(strcol(1) eq p ? $7 : NaN) with linespoints lw 2 pt 7 title p, \
     x with lines dt 2 lc "gray" title "the file's size"
unset multiplot

# Keystrokes and page switches against the text's size: a flat line is the goal.
set output img."/waits.png"
set title "Waits on a text in one line (window_bench --scale)"
set logscale xy
set xrange [0.5:6000]
set yrange [1:100]
set xtics ("1 MB" 1, "10 MB" 10, "100 MB" 100, "1 GB" 1000, "3 GB" 3000)
set xlabel "text size (one line)"
set ylabel "to the painted window (ms)"
set key top right
plot for [c=2:5] data."/waits.tsv" using 1:c with linespoints lw 2 pt 7 title columnhead, \
     data."/waits.tsv" using 1:(($6 + $7) / 2):6:7 \
       with yerrorlines lw 2 pt 7 lc "dark-gray" title "other page and tab switches (lowest to highest)", \
     16.7 with lines dt 2 lc "gray" title "one frame at 60 Hz"

# mirelta-seq beside seqkit and EMBOSS, task by task, at 100 MB and 1 GB.
set output img."/cli.png"
set terminal pngcairo size 1000,620 font "DejaVu Sans,11" noenhanced
unset title
unset xtics
set xtics rotate by -30 nomirror
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
unset logscale x
set logscale y
set xrange [*:*]
set yrange [0.01:1000]
set xlabel ""
set ylabel "wall time, file in and file out (s)"
set key top left horizontal
set multiplot layout 1,2 title "mirelta-seq beside seqkit and EMBOSS on one record (cli_bench.sh; log scale)"
set title "100 MB"
plot for [c=2:4] data."/cli-100MB.tsv" using c:xtic(1) title columnhead
set title "1 GB"
plot for [c=2:4] data."/cli-1GB.tsv" using c:xtic(1) title columnhead
unset multiplot
