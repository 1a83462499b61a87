% print_demos TOOLBOX OUTDIR NAME...: prints the figure of each NAME's demo (its %!demo
% block, as 'demo NAME' runs it) to OUTDIR/NAME.svg, drawn unseen through gnuplot at the
% size of a plot window, 720 x 540, with the plug-ins and m-files of TOOLBOX on the path.
% make demo runs it for every function that has a demo. A demo that fails (that of
% curveparallel without Octave's parallel package, too) is named and the others still
% run; the exit status says whether all were printed.

% SPDX-License-Identifier: BSD-3-Clause

args = argv ();
addpath (args{1});
outdir = args{2};
names = args(3:end);
warning ("off", "Octave:gnuplot-graphics");
warning ("off", "print:nogs");
graphics_toolkit ("gnuplot");
set (0, "defaultfigurevisible", "off");
% A font by name, as curvedemo's gallery has it: without one, a bold title's SVG names the
% font ":Bold", which a renderer replaces by a serif.
set (0, "defaultaxesfontname", "Helvetica", "defaulttextfontname", "Helvetica");
failed = {};
for i = 1:numel (names)
  close all;
  [code, at] = test (names{i}, "grabdemo");
  try
    if (isempty (strtrim (code)))
      error ("%s has no demo block", names{i});
    endif
    figure ();
    eval (code(at(1):at(end) - 1));
    file = fullfile (outdir, [names{i} ".svg"]);
    print (gcf, file, "-dsvg", "-S720,540");
    printf ("Demo of %s: %s\n", names{i}, file);
  catch err
    printf ("Demo of %s not printed: %s\n", names{i}, err.message);
    failed{end+1} = names{i};
  end_try_catch
endfor
close all;
if (! isempty (failed))
  printf ("make demo: %d of %d demos not printed: %s\n", numel (failed), numel (names), ...
          strjoin (failed, ", "));
endif
exit (! isempty (failed));
