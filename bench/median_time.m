function t = median_time(f, runs, outputs)
% t = median_time(F, RUNS): the median seconds of RUNS calls of F after three warm-up
% calls, each call timed alone. t = median_time(F, RUNS, 2): the same with two results
% asked for and kept until the next call, [a, b] = F(), as a user's loop keeps them. (With
% [~, ~] = F() each call's results are freed at once; Octave's allocator then hands the
% memory back to the system and faults it in again on the next call: 470 instead of 33 us
% for a 3 x 20002 and a 1 x 20006 result.) In a fresh process the first few calls of a
% large case run several times slower (R1 took 14, 7, 6, then 2.4 ms a call), and one
% warm-up call left R1's median among them.

% SPDX-License-Identifier: BSD-3-Clause

  % Each form in a loop of its own, so that nothing but the call is timed.
  times = zeros(1, runs + 3);
  if nargin > 2 && outputs == 2
    for i = 1:runs + 3
      t0 = tic;
      [a, b] = f();
      times(i) = toc(t0);
    end
  else
    for i = 1:runs + 3
      t0 = tic;
      f();
      times(i) = toc(t0);
    end
  end
  t = median(times(4:end));
end
