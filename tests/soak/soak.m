% soak TOOLBOX_DIR [CALLS]
% One octave-cli process calls each plug-in CALLS times (default 1e5), mixing ordinary
% calls with rejected ones caught by try/catch. Checks that the resident memory after the
% last call is within a few percent of the memory after the first 1e3 calls, and that a
% fixed call gives the same result throughout. Each plug-in found in TOOLBOX_DIR is one
% check, and a folder with none of them fails. Prints "soak: N passed, M failed".

% SPDX-License-Identifier: BSD-3-Clause

args = argv ();
addpath (make_absolute_filename (args{1}));
calls = 1e5;
if (numel (args) >= 2)
  calls = str2double (args{2});
endif

1;

function kb = resident_kb ()
  status = fileread ("/proc/self/status");
  kb = str2double (regexp (status, 'VmRSS:\s*(\d+)', "tokens", "once"){1});
endfunction

% The calls of one plug-in: a fixed call with its expected result, ordinary calls
% (varied sizes) and calls the plug-in rejects.
function c = soak_cases (name)
  P = [0 1 3 4 5; 0 2 3 1 0];
  K = [0 0 0 1 2 3 3 3];
  K3 = [0 0 0 0 0.5 1 1 1 1];
  P3 = [0 1 2 3 4; 0 2 3 1 0];
  switch (name)
    case "curvepoint"
      c.fixed = @() curvepoint (2, P, K, [0 0.5 1 3]);
      c.expected = {[0 1 2 5; 0 1.625 2.5 0]};
      c.ordinary = @(i) curvepoint (2, P, K, linspace (-1, 4, mod (i, 50)));
      c.rejected = {@() curvepoint (2, P, K(1:5), 0.5), @() curvepoint (int8 (2), P, K, 0.5), ...
                    @() curvepoint (2, P, [0 0 0 2 1 3 3 3], 0.5), @() curvepoint (1, 2, 3)};
    case "curvediff"
      c.fixed = @() nthargout (1:2, @curvediff, 2, [0 1 2; 0 2 0], [0 0 0 1 1 1]);
      c.expected = {{[2 2; 4 -4], [0 0 1 1]}};
      % i mod 20 + 1 copies of P: 5 (i mod 20 + 1) points over clamped integer knots.
      c.ordinary = @(i) curvediff (2, repmat (P, 1, 1 + mod (i, 20)), ...
                                   [0 0 0 1:(5 * (1 + mod (i, 20)) - 3) ...
                                    5 * (1 + mod (i, 20)) * [1 1 1] - 2]);
      c.rejected = {@() curvediff (0, P, K), @() curvediff (2, P, K(1:4)), ...
                    @() curvediff (2, P, [K; K])};
    case "curverefine"
      c.fixed = @() nthargout (1:2, @curverefine, 3, P3, K3, [0.5 0.5 0.5]);
      c.expected = {{[0 1 1.5 2 2 2.5 3 4; 0 2 2.5 2.25 2.25 2 1 0], ...
                     [0 0 0 0 0.5 0.5 0.5 0.5 1 1 1 1]}};
      c.ordinary = @(i) curverefine (3, P3, K3, sort (rand (1, mod (i, 30))));
      c.rejected = {@() curverefine (3, P3, K3, [0.7 0.2]), @() curverefine (3, P3, K3, 2), ...
                    @() curverefine (3, P3, K3, NaN)};
    case "curveraise"
      c.fixed = @() nthargout (1:2, @curveraise, 3, P3, K3, 1);
      c.expected = {{[0 0.75 1.25 2 2.75 3.25 4; 0 1.5 2.25 2.625 1.5 0.75 0], ...
                     [0 0 0 0 0 0.5 0.5 1 1 1 1 1]}};
      c.ordinary = @(i) curveraise (3, P3, K3, mod (i, 5));
      c.rejected = {@() curveraise (3, P3, K3, 200), ...
                    @() curveraise (3, P3, [0 0 0 0.1 0.5 1 1 1 1], 1), ...
                    @() curveraise (3, P3, K3, -1)};
  endswitch
endfunction

function ok = same (a, b)
  ok = isequal (a, b);
endfunction

passed = 0;
failed = 0;
for name = {"curvepoint", "curvediff", "curverefine", "curveraise"}
  name = name{1};
  if (exist (name) != 3)
    continue;
  endif
  c = soak_cases (name);
  rejected = 0;
  changed = 0;
  for i = 1:calls
    if (mod (i, 10) == 0)
      try
        c.rejected{1 + mod (i / 10, numel (c.rejected))} ();
      catch
        rejected += 1;
      end_try_catch
    elseif (mod (i, 1000) == 1)
      changed += ! same ({c.fixed()}, c.expected);
    else
      c.ordinary (i);
    endif
    if (i == 1000)
      early = resident_kb ();
    endif
  endfor
  late = resident_kb ();
  growth = (late - early) / early;
  ok = changed == 0 && rejected == calls / 10 && growth < 0.03;
  printf (["%-12s %d calls, %d rejected, fixed result changed %d times, ", ...
           "memory %d kB -> %d kB (%+.2f%%): %s\n"], ...
          name, calls, rejected, changed, early, late, 100 * growth, {"FAILED", "ok"}{ok + 1});
  passed += ok;
  failed += ! ok;
endfor
if (passed + failed == 0)
  printf ("no plug-in found in %s\n", args{1});
  failed = 1;
endif
printf ("soak: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
