% test_slurm.m TOOLBOX_DIR: curveslurm against the one-node Slurm cluster of
% scripts/with_slurm.sh (SLURM_CONF names it), as the README's lines use it: the joined
% results against the one call, bit for bit; a folder name that is shell syntax; an input
% the plug-in rejects, before anything is submitted; a job submitted held, without
% waiting, whose task the plug-in rejects, read later. Prints "slurm: N passed, M failed".

% SPDX-License-Identifier: BSD-3-Clause

1;  % a script file, whose functions follow

function check(name, test)
  global passed failed
  try
    test();
    passed += 1;
  catch err
    failed += 1;
    printf("FAILED %s: %s\n", name, err.message);
  end_try_catch
end

% err and expected have the same identifier and message.
function same_error(err, expected)
  assert ({err.identifier, err.message}, {expected.identifier, expected.message});
end

function err = error_of(f)
  err = [];
  try
    f();
  catch err
  end_try_catch
  assert (! isempty (err), "accepted");
end

function text = run(command)
  [status, text] = system (command);
  assert (status, 0, sprintf ("%s: %s", command, text));
end

args = argv ();
addpath (make_absolute_filename (args{1}));
global passed failed
passed = 0;
failed = 0;
base = tempname ();
mkdir (base);
confirm_recursive_rmdir (false);

% The README's fixture: the cubic with a double knot, parameters with NaN and Inf among
% random ones, and stacked curves.
d = 3;
P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
rand ("state", 24);
U = [K, 3 * rand(1, 20000), -1, 4, NaN, Inf, -Inf, 1];
Pall = [rand(20, 8); 100 * rand(7, 8) - 50];
X = [0.25 1 1.5 2.9];
t = 2;

check ("the README's lines: runs of U and rows of stacked curves, as the one call", @() ...
  assert (isequaln (curveslurm (fullfile (base, "points"), 4, @curvepoint, d, P, K, U), ...
                    curvepoint (d, P, K, U))));
% sbatch --verbose prints its lines before the job id.
check ("curveraise, curverefine, curvediff on stacked curves, knots and all", @() ...
  assert (isequal ( ...
    {nthargout(1:2, @curveslurm, fullfile (base, "raised"), 3, @curveraise, d, Pall, K, t), ...
     nthargout(1:2, @curveslurm, struct ("folder", fullfile (base, "refined"), ...
                                         "sbatch", {{"--job-name=refined", "--verbose"}}), ...
               2, "curverefine", d, Pall, K, X), ...
     curveslurm(fullfile (base, "derived"), 5, @curvediff, d, Pall, K)}, ...
    {nthargout(1:2, @curveraise, d, Pall, K, t), nthargout(1:2, @curverefine, d, Pall, K, X), ...
     curvediff(d, Pall, K)})));

% A folder whose name is shell syntax is only a name: the job runs there, and nothing
% in the name runs.
check ("a folder named with quotes, $( ), backquotes, ; and &", @() ...
  assert (isequal (curveslurm (fullfile (base, "it's $(touch made) `touch made` ; & touch made"), ...
                               2, @curvepoint, d, P, K, U(1:9)), curvepoint (d, P, K, U(1:9))) ...
          && ! exist (fullfile (base, "made"), "file") && ! exist ("made", "file")));

% The plug-in rejects a bad knot vector here, with its own identifier and message, and
% nothing is written or submitted.
function rejected(base, d, P, K, U)
  folder = fullfile (base, "rejected");
  err = error_of (@() curveslurm (folder, 4, @curvepoint, d, P, K(end:-1:1), U));
  same_error (err, error_of (@() curvepoint (d, P, K(end:-1:1), U)));
  assert (err.identifier, "curvepoint:knots");
  assert (! exist (folder, "file"));  % the folder comes before the job
end
check ("a rejected knot vector: the plug-in's error, and no job", @() rejected (base, d, P, K, U));

% Submitted held (with the README's options besides) and without waiting: the id comes
% back at once and reading fails with curveslurm:result; a task that the plug-in then
% rejects (its piece of rows replaced by single values) ends the reading with the
% plug-in's identifier and message, once the job has run.
function held(base, d, Pall, K, X)
  folder = fullfile (base, "later");
  job = struct ("folder", folder, "sbatch", {{"--hold", "--time=30"}}, "wait", false);
  id = curveslurm (job, 3, @curverefine, d, Pall, K, X);
  assert (! isempty (regexp (id, '^\d+$', "once")));
  assert (error_of (@() curveslurm (folder)).identifier, "curveslurm:result");
  piece = single (load (fullfile (folder, "piece_2.mat")).piece);
  save ("-binary", fullfile (folder, "piece_2.mat"), "piece");
  run (["scontrol release " id]);
  for i = 1:600
    err = error_of (@() curveslurm (folder));
    if (! strcmp (err.identifier, "curveslurm:result") || i == 600)
      break;
    endif
    pause (0.1);
  endfor
  same_error (err, error_of (@() curverefine (d, single (Pall), K, X)));
  assert (err.identifier, "curverefine:class");
end
check ("held, read later, a task the plug-in rejects", @() held (base, d, Pall, K, X));

rmdir (base, "s");
printf ("slurm: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
