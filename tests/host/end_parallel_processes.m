% n = end_parallel_processes ()
% Ends the processes of the parallel package that a failing test left running (a test
% that fails before its own parcellfun_set_nproc (0)), and returns how many it ended.
% Left for Octave's exit, the package's exit handler (parallel 4.0.1) stops them reading
% freed memory, and now and then hangs in a futex wait instead of exiting. The test
% runners call this after each file and check.

% SPDX-License-Identifier: BSD-3-Clause

function n = end_parallel_processes ()
  n = 0;
  if (exist ("parcellfun_set_nproc"))
    before = child_processes ();
    parcellfun_set_nproc (0);
    n = before - child_processes ();
  endif
endfunction

% The processes this one started that still run (0 where Linux's /proc does not say).
function n = child_processes ()
  try
    n = numel (regexp (fileread (sprintf ("/proc/%d/task/%d/children", getpid (), getpid ())), ...
                       '\d+', "match"));
  catch
    n = 0;
  end_try_catch
endfunction
