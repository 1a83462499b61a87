% print_demos TOOLBOX OUTDIR NAME...: prints the figure of each NAME's demo (its %!demo
% block, as 'demo NAME' runs it) to OUTDIR/NAME.svg, drawn unseen through gnuplot at the
% size of a plot window, 720 x 540, with the plug-ins and m-files of TOOLBOX on the path.
% make demo runs it for every function that has a demo. A demo that fails is named and
% the others still run; the exit status says whether all were printed. Without Octave's
% parallel package the demo of curveparallel is skipped, and says so.

% SPDX-License-Identifier: BSD-3-Clause

args = argv ();
addpath (args{1});
outdir = args{2};
names = args(3:end);
warning ("off", "Octave:gnuplot-graphics");
warning ("off", "print:nogs");
graphics_toolkit ("gnuplot");
set (0, "defaultfigurevisible", "off");
failed = {};
for i = 1:numel (names)
  close all;
  [code, at] = test (names{i}, "grabdemo");
  try
    figure ();
    eval (code(at(1):at(end) - 1));
    file = fullfile (outdir, [names{i} ".svg"]);
    print (gcf, file, "-dsvg", "-S720,540");
    printf ("Demo of %s: %s\n", names{i}, file);
  catch err
    if (strcmp (err.identifier, "curveparallel:parallel"))
      printf ("Demo of %s skipped: %s\n", names{i}, err.message);
    else
      printf ("Demo of %s not printed: %s\n", names{i}, err.message);
      failed{end+1} = names{i};
    endif
  end_try_catch
endfor
close all;
exit (! isempty (failed));
