function t = median_time(f, runs)
% t = median_time(F, RUNS): the median seconds of RUNS calls of F after three warm-up
% calls, each call timed alone. In a fresh process the first few calls of a large case
% run several times slower (R1 took 14, 7, 6, then 2.4 ms a call), and one warm-up call
% left R1's median among them.

% SPDX-License-Identifier: BSD-3-Clause

  for i = 1:3
    f();
  end
  times = zeros(1, runs);
  for i = 1:runs
    t0 = tic;
    f();
    times(i) = toc(t0);
  end
  t = median(times);
end
