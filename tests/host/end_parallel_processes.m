% end_parallel_processes ()
% Ends the processes of the parallel package that a failing test left running (a test
% that fails before its own parcellfun_set_nproc (0)). Left for Octave's exit, the
% package's exit handler (parallel 4.0.1) stops them reading freed memory, and now and
% then hangs in a futex wait instead of exiting. The test runners call this after each
% file and check.

% SPDX-License-Identifier: BSD-3-Clause

function end_parallel_processes ()
  if (exist ("parcellfun_set_nproc"))
    parcellfun_set_nproc (0);
  endif
endfunction
