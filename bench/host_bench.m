% host_bench TOOLBOX_DIR PROBE_DIR [INPROCESS_CSV]
% Times the plug-ins in the host: a warm-up call, then the median of several runs, timing
% the call only. Prints one table (with the in-process figures of the workers beside the
% host's, when their CSV is given), the share of point evaluation spent in the host
% allocator, and how the cost grows with size.
1;  % a script file: the functions come first, the timings after them

function c = uniform_curve (d, dim, nc)
  rand ("seed", 1);
  c.d = d;
  c.P = 2 * rand (dim, nc) - 1;
  c.K = [zeros(1, d), 0:(nc - d), (nc - d) * ones(1, d)];
endfunction

function U = params (c, n, shuffled)
  U = linspace (c.K(1), c.K(end), n);
  if (shuffled)
    rand ("seed", 2);
    U = U(randperm (n));
  endif
endfunction

% Median seconds of RUNS calls of F after one warm-up call.
function t = median_time (f, runs)
  f ();
  times = zeros (1, runs);
  for i = 1:runs
    tic;
    f ();
    times(i) = toc;
  endfor
  t = median (times);
endfunction

function s = read_inprocess (file)
  s = struct ();
  text = fileread (file);
  lines = strsplit (text, "\n");
  scale = struct ("ns", 1e-9, "us", 1e-6, "ms", 1e-3, "s", 1);
  for i = 1:numel (lines)
    f = strsplit (lines{i}, ",");
    if (numel (f) < 5 || isempty (regexp (f{1}, '^"[a-z]+/', "once")))
      continue;
    endif
    id = regexprep (f{1}, '^"[a-z]+/([A-Za-z0-9]+)_.*$', '$1');
    s.(id) = str2double (f{3}) * scale.(f{5});
  endfor
endfunction

% The cases: id, description, units per call, unit name, plug-in, call.
function cases = bench_cases ()
  cases = {};
  c = uniform_curve (3, 3, 1000);
  U = params (c, 1e6, false);
  cases(end+1, :) = {"E1", "curvepoint d=3 dim=3 nc=1000, 1e6 sorted parameters", 1e6, "param", "curvepoint", @() curvepoint(3, c.P, c.K, U)};
  Us = params (c, 1e6, true);
  cases(end+1, :) = {"E2", "curvepoint, the same parameters shuffled", 1e6, "param", "curvepoint", @() curvepoint(3, c.P, c.K, Us)};
  c1 = uniform_curve (1, 2, 1000);
  cases(end+1, :) = {"E3", "curvepoint d=1 dim=2 nc=1000, 1e6 parameters", 1e6, "param", "curvepoint", @() curvepoint(1, c1.P, c1.K, params(c1, 1e6, false))};
  c5 = uniform_curve (5, 3, 1000);
  U5 = params (c5, 1e6, false);
  cases(end+1, :) = {"E4", "curvepoint d=5 dim=3 nc=1000, 1e6 parameters", 1e6, "param", "curvepoint", @() curvepoint(5, c5.P, c5.K, U5)};
  cases(end+1, :) = {"tiny", "curvepoint d=3 dim=3 nc=1000, one parameter", 1, "call", "curvepoint", @() curvepoint(3, c.P, c.K, 0.5)};
  cd = uniform_curve (3, 3, 1e6);
  cases(end+1, :) = {"D1", "curvediff d=3 dim=3 nc=1e6", 1e6, "point", "curvediff", @() curvediff(3, cd.P, cd.K)};
  cr = uniform_curve (3, 3, 1e5);
  X = (0:(1e5 - 4)) + 0.5;
  cases(end+1, :) = {"R1", "curverefine d=3 dim=3 nc=1e5, every span's midpoint", numel(X), "knot", "curverefine", @() curverefine(3, cr.P, cr.K, X)};
  cases(end+1, :) = {"U1", "curveraise d=3 t=2 dim=3 nc=1e5", 1e5, "point", "curveraise", @() curveraise(3, cr.P, cr.K, 2)};
  cu = uniform_curve (2, 3, 1e4);
  cases(end+1, :) = {"U2", "curveraise d=2 t=1 dim=3 nc=1e4", 1e4, "point", "curveraise", @() curveraise(2, cu.P, cu.K, 1)};
  % Every second interior knot 1e-3 after the one before: the convex method's path.
  cc = uniform_curve (15, 3, 1e4);
  cc.K(18:2:1e4) = cc.K(17:2:1e4 - 1) + 1e-3;
  cases(end+1, :) = {"U3", "curveraise d=15 t=3 dim=3 nc=1e4, close knots", 1e4, "point", "curveraise", @() curveraise(15, cc.P, cc.K, 3)};
endfunction

args = argv ();
addpath (make_absolute_filename (args{1}));
addpath (make_absolute_filename (args{2}));
inprocess = struct ();
if (numel (args) >= 3)
  inprocess = read_inprocess (args{3});
endif

printf ("\nIn the host (octave-cli), median of 5 runs after a warm-up call; in-process: the\n");
printf ("worker alone with the plain C allocator (Google Benchmark).\n\n");
printf ("%-5s %-52s %10s %12s %12s %12s\n", "case", "what", "host ms", "host ns/unit", "units/s", "worker ns/u");
cases = bench_cases ();
host = struct ();
for i = 1:rows (cases)
  [id, what, units, unit, plugin, f] = cases{i, :};
  if (exist (plugin) != 3)
    printf ("%-5s %-52s %10s\n", id, what, "(not built)");
    continue;
  endif
  t = median_time (f, 5);
  host.(id) = t;
  worker = "";
  if (isfield (inprocess, id))
    worker = sprintf ("%12.1f", inprocess.(id) / units * 1e9);
  endif
  printf ("%-5s %-52s %10.2f %12.1f %12.3g %12s   per %s\n", id, what, t * 1e3, t / units * 1e9, units / t, worker, unit);
endfor

% The share of point evaluation spent in the host allocator: the same number of
% allocations and releases as E1 (two blocks of d + 1 doubles per parameter), alone.
if (isfield (host, "E1"))
  t_alloc = median_time (@() alloc_probe (1e6, 4 * 8), 5);
  printf ("\nHost allocator: 2e6 mxMalloc/mxFree pairs of 32 bytes take %.1f ms, %.0f%% of E1 (%.1f ms).\n", ...
          t_alloc * 1e3, 100 * t_alloc / host.E1, host.E1 * 1e3);
endif

% Growth: time per unit at each size; flat columns mean linear cost.
printf ("\nGrowth of curvepoint (d=3, dim=3, nc=1000) with the number of parameters:\n");
printf ("%12s %12s %14s\n", "nu", "ms", "ns/param");
c = uniform_curve (3, 3, 1000);
for nu = [1e3 1e4 1e5 1e6 1e7]
  U = params (c, nu, false);
  t = median_time (@() curvepoint (3, c.P, c.K, U), 3 + 2 * (nu < 1e7));
  printf ("%12d %12.2f %14.1f\n", nu, t * 1e3, t / nu * 1e9);
endfor
printf ("\nGrowth of curvepoint (dim=3, nc=1000, 1e5 parameters) with the degree:\n");
printf ("%4s %12s %14s %16s\n", "d", "ms", "ns/param", "ns/param/(d+1)^2");
for d = 1:9
  c = uniform_curve (d, 3, 1000);
  U = params (c, 1e5, false);
  t = median_time (@() curvepoint (d, c.P, c.K, U), 5);
  printf ("%4d %12.2f %14.1f %16.2f\n", d, t * 1e3, t / 1e5 * 1e9, t / 1e5 * 1e9 / (d + 1)^2);
endfor
if (exist ("curverefine") == 3)
  printf ("\nGrowth of curverefine (d=3, dim=3, nc=1e5) with the number of new knots:\n");
  printf ("%12s %12s %14s\n", "nx", "ms", "ns/knot");
  c = uniform_curve (3, 3, 1e5);
  for nx = [1e2 1e3 1e4 1e5 1e6]
    X = sort (rand (1, nx)) * c.K(end);
    t = median_time (@() curverefine (3, c.P, c.K, X), 3);
    printf ("%12d %12.2f %14.1f\n", nx, t * 1e3, t / nx * 1e9);
  endfor
endif
if (exist ("curveraise") == 3)
  printf ("\nGrowth of curveraise (d=3, dim=3, nc=1e4) with the increment:\n");
  printf ("%4s %12s %20s\n", "t", "ms", "ns/new point");
  c = uniform_curve (3, 3, 1e4);
  for t_inc = [1 2 4 8 16]
    t = median_time (@() curveraise (3, c.P, c.K, t_inc), 3);
    [Q, ~] = curveraise (3, c.P, c.K, t_inc);
    printf ("%4d %12.2f %20.1f\n", t_inc, t * 1e3, t / columns (Q) * 1e9);
  endfor
endif
