% check(name, test): runs test(), a row of a Slurm test runner, and counts it as passed
% or failed (the globals passed and failed); a failure prints the row's name and message.

% SPDX-License-Identifier: BSD-3-Clause

function check(name, test)
  global passed failed
  start = tic ();
  try
    test();
    passed += 1;
    printf ("%5.1f s  %s\n", toc (start), name);
  catch err
    failed += 1;
    printf ("FAILED %s: %s\n", name, err.message);
  end_try_catch
end
