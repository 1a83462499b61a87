function r = read_bench_results(result_dir)
% r = read_bench_results(RESULT_DIR): the in-process figures that RESULT_DIR holds, each
% an empty struct where its file is missing:
%   r.inprocess  worker_bench.csv (Google Benchmark's, repetitions reported as
%                aggregates): the median wall seconds per unit by kind and case id
%                (r.inprocess.sweep.U3), and the worker's path by id (r.inprocess.path.U3);
%   r.sisl       sisl_bench.csv, by case id a struct of its columns;
%   r.scipy      scipy_bench.csv, the same.

% SPDX-License-Identifier: BSD-3-Clause

  r.inprocess = read_inprocess(fullfile(result_dir, 'worker_bench.csv'));
  r.sisl = read_peer(fullfile(result_dir, 'sisl_bench.csv'));
  r.scipy = read_peer(fullfile(result_dir, 'scipy_bench.csv'));
end

% The rows of a CSV file after its header line (the first that starts with FIRST_COLUMN),
% each a cell of fields without quotes, and the header's names.
function [rows, names] = read_csv(file, first_column)
  [rows, names] = deal({});
  if ~exist(file, 'file')
    return;
  end
  lines = strsplit(strtrim(fileread(file)), sprintf('\n'));
  head = find(strncmp(lines, [first_column ','], numel(first_column) + 1), 1);
  if isempty(head)
    return;
  end
  unquote = @(line) strrep(strsplit(line, ',', 'CollapseDelimiters', false), '"', '');
  names = unquote(lines{head});
  rows = cellfun(unquote, lines(head + 1:end), 'UniformOutput', false);
end

% "sweep/U3_median" gives s.sweep.U3; the row's label, s.path.U3.
function s = read_inprocess(file)
  s = struct('worker', struct(), 'sweep', struct(), 'path', struct());
  [rows, names] = read_csv(file, 'name');
  col = @(name) find(strcmp(names, name));
  scale = struct('ns', 1e-9, 'us', 1e-6, 'ms', 1e-3, 's', 1);
  for i = 1:numel(rows)
    f = rows{i};
    name = regexp(f{col('name')}, '^(\w+)/(\w+)_median$', 'tokens', 'once');
    if isempty(name)
      continue;
    end
    seconds = str2double(f{col('real_time')}) * scale.(f{col('time_unit')});
    s.(name{1}).(name{2}) = seconds / str2double(f{col('units')});
    if ~isempty(f{col('label')})
      s.path.(name{2}) = f{col('label')};
    end
  end
end

function s = read_peer(file)
  s = struct();
  [rows, names] = read_csv(file, 'id');
  for i = 1:numel(rows)
    values = num2cell(str2double(rows{i}(2:end)));
    fields = names(2:end);
    s.(rows{i}{1}) = cell2struct(values(:), fields(:), 1);
  end
end
