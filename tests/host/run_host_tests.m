% run_host_tests TOOLBOX_DIR [NAME]
% Runs the host tests against the plug-ins in TOOLBOX_DIR and prints "host tests: N
% passed, M failed". The host tests are the %! blocks of the help files beside the
% plug-ins' sources (plugins/<name>/<name>.m) and of toolbox/*.m: the same files the
% package ships, so 'test curvepoint' and 'pkg test bsplinecurves' run them too. With
% NAME, only the file NAME.m. Octave's own test function exits 0 whatever the outcome,
% so the counts come from its return values, and the exit status from them.

% SPDX-License-Identifier: BSD-3-Clause

args = argv ();
toolbox = make_absolute_filename (args{1});
root = fileparts (fileparts (fileparts (mfilename ("fullpath"))));
addpath (toolbox);
addpath (fullfile (root, "toolbox"), "-end");  % the m-file helpers, behind the plug-ins
files = [dir(fullfile (root, "plugins", "*", "*.m")); dir(fullfile (root, "toolbox", "*.m"))];
if (numel (args) >= 2)
  files = files(strcmp ({files.name}, [args{2} ".m"]));
endif
passed = 0;
failed = 0;
for i = 1:numel (files)
  file = fullfile (files(i).folder, files(i).name);
  if (isempty (regexp (fileread (file), '^%!(assert|error|test)', "lineanchors", "once")))
    continue;  % a file without host tests (the build script)
  endif
  [n, nmax, ~, ~, nskip, nrtskip] = test (file, "quiet", stdout);
  printf ("%-28s %d of %d passed\n", files(i).name, n, nmax);
  passed += n;
  failed += nmax - n;
  if (nskip + nrtskip > 0)
    % Every host test runs here: one that skips itself lacks what it needs (the
    % parallel package for curveparallel's), and counts as failed.
    printf ("%-28s %d skipped, counted as failed\n", "", nskip + nrtskip);
    failed += nskip + nrtskip;
  endif
  if (nmax == 0)
    failed += 1;  % tests that did not parse
  endif
endfor
if (passed + failed == 0)
  failed = 1;  % no file found: a wrong NAME or tree
endif
printf ("host tests: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
