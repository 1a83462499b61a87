% test_package TARBALL PREFIX
% Installs the package into an empty package prefix, loads it with pkg load and tries it
% as a user would after pkg install: each function called once, its help, pkg test and
% test, lookfor, and the demos. Prints one line per check and
% "package tests: N passed, M failed".

% SPDX-License-Identifier: BSD-3-Clause

args = argv ();
tarball = make_absolute_filename (args{1});
prefix = make_absolute_filename (args{2});
mkdir (prefix);
pkg ("prefix", prefix, prefix);
% The package goes into the prefix alone; the system's packages stay visible, as for a
% user (curveparallel's tests load the parallel package).
pkg ("local_list", fullfile (prefix, "octave_packages"));
pkg ("install", "-local", tarball);
pkg ("load", "bsplinecurves");

% pkg test NAME ran at least `least` tests and none failed; prints its counts. Its log
% goes to the current folder.
function ok = pkg_test_passes (name, least)
  text = evalc (sprintf ("pkg test %s", name));
  count = @(k) str2double (regexp (text, [k '\s+(\d+)'], "tokens", "once"){1});
  printf ("  pkg test: %d PASS, %d FAIL\n", count ("PASS"), count ("FAIL"));
  ok = count ("PASS") >= least && count ("FAIL") == 0;
endfunction

% test NAME found tests beside the compiled function, and they all passed.
function ok = test_passes (name)
  [n, nmax] = test (name, "quiet");
  ok = nmax > 0 && n == nmax;
endfunction

% Runs a function's demo blocks with invisible figures (gnuplot renders them unseen).
function ok = demo_runs (name)
  warning ("off", "Octave:gnuplot-graphics");
  graphics_toolkit ("gnuplot");
  set (0, "defaultfigurevisible", "off");
  evalc (sprintf ("demo %s", name));
  ok = ! isempty (get (0, "currentfigure"));
  close all;
endfunction

% lookfor's line for each name: one sentence, ending at its first period.
function ok = one_sentence_each (names)
  [fcns, lines] = lookfor ("curve");
  [more_fcns, more_lines] = lookfor ("surface");
  fcns = [fcns(:); more_fcns(:)];
  lines = [lines(:); more_lines(:)];
  ok = all (cellfun (@(n) any (strcmp (fcns, n)) ...
                          && numel (strfind (lines{find (strcmp (fcns, n), 1)}, ".")) == 1, names));
endfunction

% lookfor B-spline finds every function, and no first line repeats the function's name
% (lookfor prints the name beside it).
function ok = lookfor_finds_each (names)
  [fcns, lines] = lookfor ("B-spline");
  found = cellfun (@(n) any (strcmp (fcns, n)), names);
  for n = names(! found)
    printf ("  lookfor B-spline misses %s\n", n{1});
  endfor
  repeats = cellfun (@(f, l) strncmpi (strtrim (l), f, numel (f)), fcns(:), lines(:));
  for i = find (repeats(:)')
    printf ("  the first line of %s repeats its name: %s\n", fcns{i}, lines{i});
  endfor
  ok = all (found) && ! any (repeats);
endfunction

% Every function that help Contents lists and every name on a "See also" line of the
% package's help texts resolves, with which and help, to a file of the installed package;
% no help text sends the user to the README, which the package does not hold. Prints
% what fails.
function ok = references_resolve_inside (prefix)
  info = pkg ("list", "bsplinecurves"){1};
  files = [dir(fullfile (info.dir, "*.m")); dir(fullfile (info.archprefix, "*", "*.m"))];
  named = regexp (evalc ("help Contents"), '^\s+(\w+)\s+- ', "tokens", "lineanchors");
  named = [{"Contents"}, named{:}];
  by = repmat ({"help Contents"}, size (named));
  for i = 1:numel (files)
    [~, name] = fileparts (files(i).name);
    text = get_help_text (name);
    if (! isempty (strfind (text, "README")))
      printf ("  help %s points to the README\n", name);
      named{end+1} = "README";
      by{end+1} = ["help " name];
    endif
    see_also = regexp (text, 'See also:?(.*?)(\n\s*\n|$)', "tokens", "once");
    if (! isempty (see_also))
      refs = lower (regexp (see_also{1}, '[A-Za-z]\w*', "match"));
      named = [named, refs];
      by = [by, repmat({["help " name]}, size (refs))];
    endif
  endfor
  inside = @(n) strncmp (which (n), prefix, numel (prefix)) && ! isempty (get_help_text (n));
  resolves = cellfun (inside, named);
  for i = find (! resolves)
    printf ("  %s (named by %s) does not resolve inside the package\n", named{i}, by{i});
  endfor
  ok = numel (named) > 8 && all (resolves);
endfunction

% The installed package's version and date are those on line 2 of toolbox/Contents.m,
% and its licence is LICENSE.
function ok = facts_from_the_tree (root)
  info = pkg ("list", "bsplinecurves"){1};
  line = strsplit (fileread (fullfile (root, "toolbox", "Contents.m")), "\n"){2};
  [version, day] = regexp (line, '^% Version (\S+) (\S+)$', "tokens", "once"){:};
  licence = fileread (fullfile (info.dir, "packinfo", "COPYING"));
  ok = strcmp (info.version, version) ...
       && strcmp (info.date, datestr (datenum (day, "dd-mmm-yyyy"), "yyyy-mm-dd")) ...
       && strcmp (licence, fileread (fullfile (root, "LICENSE")));
endfunction

root = fileparts (fileparts (fileparts (mfilename ("fullpath"))));
addpath (fullfile (root, "tests", "host"), "-end");  % end_parallel_processes
P = [0 1 3 4 5; 0 2 3 1 0];
K = [0 0 0 1 2 3 3 3];
plugins = {"curvepoint", "curvediff", "curverefine", "curveraise"};
checks = {
  "curvepoint answers", @() isequal (curvepoint (2, P, K, [0 0.5 1 3]), [0 1 2 5; 0 1.625 2.5 0])
  "the help of all four beside their plug-ins", @() all (cellfun (@(f) ! isempty (strfind (get_help_text (f), "B-spline curve")), plugins))
  "the plug-ins, not their help files, answer", @() all (cellfun (@(f) exist (f) == 3, plugins))
  "curvediff answers", @() isequal (nthargout (1:2, @curvediff, 2, [0 1 2; 0 2 0], [0 0 0 1 1 1]), {[2 2; 4 -4], [0 0 1 1]})
  "curverefine answers", @() isequal (nthargout (2, @curverefine, 2, [0 1 2; 0 2 0], [0 0 0 1 1 1], 0.5), [0 0 0 0.5 1 1 1])
  "curveraise answers", @() isequal (nthargout (2, @curveraise, 2, [0 1 3; 0 2 1], [0 0 0 1 1 1], 1), [0 0 0 0 1 1 1 1])
  "test curvepoint runs its host tests and passes", @() test_passes ("curvepoint")
  "pkg test runs every host test and passes", @() pkg_test_passes ("bsplinecurves", 200)
  "help Contents and help bsplinecurves answer", @() ! isempty (strfind (evalc ("help Contents"), "curvepoint")) && ! isempty (strfind (evalc ("help bsplinecurves"), "Recipes"))
  "names in help Contents and See also resolve inside", @() references_resolve_inside (prefix)
  "version, date and licence as the tree has them", @() facts_from_the_tree (root)
  "lookfor prints one sentence per function", @() one_sentence_each ([plugins, {"bsplinecurves", "curvecheck", "curvedemo", "curveparallel", "curveslurm", "surfacepoint"}])
  "lookfor B-spline finds each, no name repeated", @() lookfor_finds_each ([plugins, {"bsplinecurves", "curvecheck", "curvedemo", "curveparallel", "curveslurm", "surfacepoint"}])
  "a demo per function draws its figure", @() all (cellfun (@demo_runs, [plugins, {"surfacepoint", "curveparallel"}]))
  "curvecheck passes against the installed plug-ins", @() isempty (curvecheck ())
};
passed = 0;
failed = 0;
for i = 1:rows (checks)
  try
    ok = checks{i, 2} ();
  catch err
    ok = false;
    printf ("  %s\n", err.message);
  end_try_catch
  end_parallel_processes ();  % those a failing test or demo left
  printf ("%-48s %s\n", checks{i, 1}, {"FAILED", "ok"}{ok + 1});
  passed += ok;
  failed += ! ok;
endfor
printf ("package tests: %d passed, %d failed\n", passed, failed);
exit (failed > 0);

