% one_call.m TOOLBOX_DIR FOLDER SEED GO OUT: one of several curveslurm calls started
% together into one folder by the Slurm test runners. Waits until the file GO exists,
% then evaluates a curve of its own (random, from SEED) at parameters of its own in a job
% in FOLDER, and saves in OUT the error's identifier and message ('' when the call
% returned) and whether the points are those of its own curve.

% SPDX-License-Identifier: BSD-3-Clause

args = argv ();
addpath (args{1});
[folder, seed, go, out] = deal (args{2}, str2double (args{3}), args{4}, args{5});
rand ("state", seed);
P = rand (3, 8);
K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
U = 3 * rand (1, 500);
while (! exist (go, "file"))
  pause (0.001);
endwhile
[identifier, message, right] = deal ("", "", false);
try
  right = isequal (curveslurm (folder, 2, @curvepoint, 3, P, K, U), curvepoint (3, P, K, U));
catch err
  identifier = err.identifier;
  message = err.message;
end_try_catch
save ("-binary", [out ".part"], "identifier", "message", "right");
rename ([out ".part"], out);  % whole when the caller sees it
