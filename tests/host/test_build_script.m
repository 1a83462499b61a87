% test_build_script OUTDIR
% Builds the plug-ins with build_plugins as the README tells MATLAB and Octave users to,
% from toolbox/ as the current folder, into OUTDIR, and uses them in the same script.
% Prints one line per check and "build script: N passed, M failed". The host tests then
% run against OUTDIR.

% SPDX-License-Identifier: BSD-3-Clause

args = argv ();
outdir = make_absolute_filename (args{1});
root = fileparts (fileparts (fileparts (mfilename ("fullpath"))));
P = [0 1 3 4 5; 0 2 3 1 0];
K = [0 0 0 1 2 3 3 3];
expected = [0 1 2 5; 0 1.625 2.5 0];
passed = 0;
failed = 0;

function [passed, failed] = check (what, ok, passed, failed)
  printf ("%-56s %s\n", what, {"FAILED", "ok"}{ok + 1});
  passed += ok;
  failed += ! ok;
endfunction

cd (fullfile (root, "toolbox"));
build_plugins (outdir);
addpath (outdir);
[passed, failed] = check ("from toolbox/, the plug-ins built elsewhere answer", ...
  isequal (curvepoint (2, P, K, [0 0.5 1 3]), expected) ...
  && strcmp (fileparts (which ("curvepoint")), outdir), passed, failed);
[passed, failed] = check ("their help files stand beside them", ...
  ! isempty (strfind (evalc ("help curverefine"), "Insert knots")), passed, failed);

% Rebuilding while the plug-ins are loaded: they are released first, and still answer.
build_plugins (outdir);
[passed, failed] = check ("rebuilt while loaded, they answer at once", ...
  isequal (curvepoint (2, P, K, [0 0.5 1 3]), expected), passed, failed);

% A help file alone, with no plug-in beside it, says what to do.
cd (tempdir);
rmpath (outdir);
stub = tempname ();
mkdir (stub);
copyfile (fullfile (root, "plugins", "curvepoint", "curvepoint.m"), stub);
addpath (stub);
try
  curvepoint (2, P, K, 0.5);
  err = struct ("identifier", "", "message", "");
catch err
end_try_catch
[passed, failed] = check ("without the plug-in, the help file says how to build it", ...
  strcmp (err.identifier, "curvepoint:notbuilt") ...
  && ! isempty (strfind (err.message, "build_plugins")) ...
  && ! isempty (strfind (err.message, "addpath")), passed, failed);
rmpath (stub);
confirm_recursive_rmdir (false);
rmdir (stub, "s");

printf ("build script: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
