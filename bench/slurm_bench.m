% slurm_bench.m TOOLBOX_DIR WORK_DIR: make bench's Slurm row, run by bench/slurm_bench.sh
% against the one-node Slurm cluster of scripts/with_slurm.sh. A curvepoint call that
% takes seconds (degree 9, 1e7 parameters) in one call, then as curveslurm job arrays of
% 4 tasks and of one task per CPU (at most what the cluster's MaxArraySize allows), each
% result checked against the one call: the time to write the job (curveslurm with wait
% false), from submission to the last task's result file, to read and join the results
% (and remove the job), and the whole curveslurm call that waits. The median of 3 runs of
% each. Prints figures; asserts nothing but the bits.

% SPDX-License-Identifier: BSD-3-Clause

args = argv ();
addpath (args{1});
work = args{2};
rand ("state", 24);
d = 9;
nc = 1000;
P = 2 * rand (3, nc) - 1;
K = [zeros(1, d + 1), sort(rand(1, nc - d - 1)), ones(1, d + 1)];
U = rand (1, 1e7);

one = zeros (1, 3);
for i = 1:3
  tic;
  R = curvepoint (d, P, K, U);
  one(i) = toc;
endfor
cpus = str2double (strtrim (nthargout (2, @system, "sinfo --noheader --format=%c")));
limit = regexp (nthargout (2, @system, "scontrol show config"), 'MaxArraySize\s*=\s*(\d+)', ...
                "tokens", "once");
printf ("Slurm: curvepoint d=%d dim=3 nc=%d, 1e7 parameters; a one-node cluster on this machine\n", d, nc);
printf ("(%d CPUs; it starts a job some 2 s after submission). Median of 3 runs, seconds.\n", cpus);
printf ("  %-44s %8.2f\n", "one call", median (one));

runs = 0;
for tasks = unique ([4, min(cpus, str2double (limit{1}) - 1)])
  times = zeros (3, 4);
  for i = 1:3
    runs += 1;
    folder = fullfile (work, sprintf ("run%d", runs));
    tic;
    curveslurm (struct ("folder", folder, "wait", false), tasks, @curvepoint, d, P, K, U);
    times(i, 1) = toc;
    while (numel (dir (fullfile (folder, "result_*.mat"))) < tasks)
      pause (0.01);
    endwhile
    times(i, 2) = toc - times(i, 1);
    tic;
    joined = curveslurm (folder);
    times(i, 3) = toc;
    runs += 1;
    tic;
    waited = curveslurm (fullfile (work, sprintf ("run%d", runs)), tasks, @curvepoint, d, P, K, U);
    times(i, 4) = toc;
    if (! isequal (joined, R) || ! isequal (waited, R))
      error ("slurm_bench: %d tasks: the joined result differs from the one call", tasks);
    endif
  endfor
  t = median (times, 1);
  printf ("  %d tasks: %-35s %8.2f\n", tasks, "writing the job", t(1));
  printf ("  %d tasks: %-35s %8.2f\n", tasks, "submission to the last result", t(2));
  printf ("  %d tasks: %-35s %8.2f\n", tasks, "reading and joining the results", t(3));
  printf ("  %d tasks: %-35s %8.2f\n", tasks, "curveslurm, waiting", t(4));
endfor
