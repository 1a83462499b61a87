% run_host_tests TOOLBOX_DIR [NAME | FILE]
% Runs the host tests against the plug-ins in TOOLBOX_DIR and prints "host tests: N
% passed, M failed". The host tests are the %! blocks of the help files beside the
% plug-ins' sources (plugins/<name>/<name>.m) and of toolbox/*.m: the same files the
% package ships, so 'test curvepoint' and 'pkg test bsplinecurves' run them too. With
% NAME, only the file NAME.m; with the path of an .m file (the planted faults under
% tests/planted/), that file alone, its folder on the path behind TOOLBOX_DIR.
% Octave's own test function exits 0 whatever the outcome, and its counts leave out a
% %!shared block that fails, so the counts come from its return values and its log,
% and the exit status from them.

% SPDX-License-Identifier: BSD-3-Clause

1;

% The test files that ARGS name, as full paths.
function files = test_files (args, root)
  if (numel (args) >= 2 && ! isempty (regexp (args{2}, '\.m$', "once")))
    files = {make_absolute_filename(args{2})};
    addpath (fileparts (files{1}), "-end");
    return;
  endif
  found = [dir(fullfile (root, "plugins", "*", "*.m")); dir(fullfile (root, "toolbox", "*.m"))];
  if (numel (args) >= 2)
    found = found(strcmp ({found.name}, [args{2} ".m"]));
  endif
  files = arrayfun (@(f) fullfile (f.folder, f.name), found, "UniformOutput", false);
endfunction

% Runs the host tests of FILE, printing the log of the blocks that fail; failed counts
% the failing test blocks and the failing %!shared blocks, which Octave's counts omit.
function [passed, failed] = run_file (file)
  log = [tempname() ".log"];
  fid = fopen (log, "w");
  unwind_protect
    [n, nmax, ~, ~, nskip, nrtskip] = test (file, "quiet", fid);
  unwind_protect_cleanup
    fclose (fid);
    text = fileread (log);
    delete (log);
    left = end_parallel_processes ();
  end_unwind_protect
  printf ("%s", text);
  % In quiet mode test prints a block only when it fails (or skips itself).
  shared = numel (regexp (text, '^\*\*\*\*\* shared\>', "lineanchors"));
  [~, name, ext] = fileparts (file);
  printf ("%-28s %d of %d passed\n", [name ext], n, nmax);
  passed = n;
  failed = nmax - n;
  if (left > 0)
    printf ("%-28s ended %d processes of the parallel package left running\n", "", left);
  endif
  if (shared > 0)
    printf ("%-28s %d %%!shared blocks failed\n", "", shared);
    failed += shared;
  endif
  if (nskip + nrtskip > 0)
    % Every host test runs here: one that skips itself lacks what it needs (the
    % parallel package for curveparallel's), and counts as failed.
    printf ("%-28s %d skipped, counted as failed\n", "", nskip + nrtskip);
    failed += nskip + nrtskip;
  endif
  if (nmax == 0)
    failed += 1;  % tests that did not parse
  endif
endfunction

args = argv ();
toolbox = make_absolute_filename (args{1});
root = fileparts (fileparts (fileparts (mfilename ("fullpath"))));
addpath (toolbox);
addpath (fullfile (root, "toolbox"), "-end");  % the m-file helpers, behind the plug-ins
addpath (fullfile (root, "tests", "host"), "-end");  % end_parallel_processes
passed = 0;
failed = 0;
for file = test_files (args, root)'
  if (isempty (regexp (fileread (file{1}), '^%!(assert|error|test)', "lineanchors", "once")))
    continue;  % a file without host tests (the build script)
  endif
  [n, m] = run_file (file{1});
  passed += n;
  failed += m;
endfor
if (passed + failed == 0)
  failed = 1;  % no file found: a wrong NAME or tree
endif
printf ("host tests: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
