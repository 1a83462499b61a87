% run_host_tests TOOLBOX_DIR
% Runs every tests/host/*.tst against the plug-ins in TOOLBOX_DIR and prints
% "host tests: N passed, M failed". Octave's own test function exits 0 whatever the
% outcome, so the counts come from its return values, and the exit status from them.
args = argv ();
toolbox = make_absolute_filename (args{1});
addpath (toolbox);
here = fileparts (mfilename ("fullpath"));
files = dir (fullfile (here, "*.tst"));
passed = 0;
failed = 0;
for i = 1:numel (files)
  file = fullfile (here, files(i).name);
  [n, nmax] = test (file, "quiet", stdout);
  printf ("%-28s %d of %d passed\n", files(i).name, n, nmax);
  passed += n;
  failed += nmax - n;
  if (nmax == 0)
    failed += 1;  % a file with no tests, or one that did not parse
  endif
endfor
printf ("host tests: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
