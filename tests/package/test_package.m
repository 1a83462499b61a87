% test_package TARBALL PREFIX
% Installs the package into an empty package prefix, loads it with pkg load and calls
% each function once, as a user would after pkg install. Prints one line per check and
% "package tests: N passed, M failed".
args = argv ();
tarball = make_absolute_filename (args{1});
prefix = make_absolute_filename (args{2});
mkdir (prefix);
pkg ("prefix", prefix, prefix);
pkg ("local_list", fullfile (prefix, "octave_packages"));
pkg ("global_list", fullfile (prefix, "octave_packages_global"));
pkg ("install", "-local", tarball);
pkg ("load", "bsplinecurves");

P = [0 1 3 4 5; 0 2 3 1 0];
K = [0 0 0 1 2 3 3 3];
checks = {
  "curvepoint answers", @() isequal (curvepoint (2, P, K, [0 0.5 1 3]), [0 1 2 5; 0 1.625 2.5 0])
  "the help of all four beside their plug-ins", @() all (cellfun (@(f) ! isempty (strfind (get_help_text (f), "B-spline curve")), {"curvepoint", "curvediff", "curverefine", "curveraise"}))
  "the plug-ins, not their help files, answer", @() all (cellfun (@(f) exist (f) == 3, {"curvepoint", "curvediff", "curverefine", "curveraise"}))
  "curvediff answers", @() isequal (nthargout (1:2, @curvediff, 2, [0 1 2; 0 2 0], [0 0 0 1 1 1]), {[2 2; 4 -4], [0 0 1 1]})
  "curverefine answers", @() isequal (nthargout (2, @curverefine, 2, [0 1 2; 0 2 0], [0 0 0 1 1 1], 0.5), [0 0 0 0.5 1 1 1])
  "curveraise answers", @() isequal (nthargout (2, @curveraise, 2, [0 1 3; 0 2 1], [0 0 0 1 1 1], 1), [0 0 0 0 1 1 1 1])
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
  printf ("%-48s %s\n", checks{i, 1}, {"FAILED", "ok"}{ok + 1});
  passed += ok;
  failed += ! ok;
endfor
printf ("package tests: %d passed, %d failed\n", passed, failed);
exit (failed > 0);

