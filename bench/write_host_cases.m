function write_host_cases(case_dir)
% write_host_cases(CASE_DIR): every case of host_cases that runs in-process too, as
% CASE_DIR/index.txt and CASE_DIR/<id>.case (bench/bench_cases.h reads them), and our
% result on the sample that scipy_bench.py checks its own against, CASE_DIR/<id>.ours,
% for the cases SciPy runs.

% SPDX-License-Identifier: BSD-3-Clause

  cases = host_cases();
  index = fopen(fullfile(case_dir, 'index.txt'), 'w');
  for s = cases(~arrayfun(@(s) isempty(s.input), cases))
    fprintf(index, '%s %s\n', s.id, s.plugin);
    write_case(case_dir, s);
  end
  fclose(index);
end

function write_case(case_dir, s)
  in = s.input;
  [ours, step] = our_sample(s.plugin, in);
  head = [in.d, size(in.P, 1), size(in.P, 2), numel(in.K), numel(in.U), step, in.m, in.t];
  write_doubles(fullfile(case_dir, [s.id '.case']), [head, in.P(:)', in.K, in.U]);
  if ~isempty(ours)
    write_doubles(fullfile(case_dir, [s.id '.ours']), ours(:)');
  end
end

% Points at every step-th parameter, every step-th point of the derivative curve, or
% the points after inserting the first m knots.
function [ours, step] = our_sample(plugin, in)
  [ours, step] = deal([], 1);
  switch plugin
    case 'curvepoint'
      step = max(1, floor(numel(in.U) / 1000));
      ours = curvepoint(in.d, in.P, in.K, in.U(1:step:end));
    case 'curvediff'
      step = 1000;
      ours = curvediff(in.d, in.P, in.K);
      ours = ours(:, 1:step:end);
    case 'curverefine'
      ours = curverefine(in.d, in.P, in.K, in.U(1:in.m));
  end
end

function write_doubles(file, values)
  fid = fopen(file, 'w');
  fwrite(fid, values, 'double');
  fclose(fid);
end
